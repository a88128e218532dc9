/*
 * Gives the command line its arguments as UTF-16, tells whether a stream is a terminal and how
 * wide it is, and sets up stdout and stderr. Each function has a Windows branch and a POSIX
 * branch.
 */
#include "Console.h"

#include "MyFunc.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

bool CommandLineArgs(int argc, char** argv, std::vector<std::u16string>& args) {
    args.clear();
#ifdef _WIN32
    // argv holds the arguments in the ANSI code page; take the wide ones.
    (void)argv;
    int n = 0;
    LPWSTR* w = CommandLineToArgvW(GetCommandLineW(), &n);
    if (w == nullptr) return false;
    // Starting at 1 skips the program name, as the POSIX loop does.
    for (int i = 1; i < n; ++i) {
        std::u16string a;
        // wchar_t is 16 bits on Windows, so each unit is copied as it is.
        for (const wchar_t* p = w[i]; *p; ++p) a.push_back(static_cast<char16_t>(*p));
        args.push_back(std::move(a));
    }
    LocalFree(w);
    (void)argc;
    return true;
#else
    for (int i = 1; i < argc; ++i) {
        std::u16string a;
        // One argument that is not UTF-8 fails the whole call; args may still hold the ones before
        // it.
        if (!Utf8To16(argv[i], a)) return false;
        args.push_back(std::move(a));
    }
    return true;
#endif
}

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

int TerminalColumns(std::FILE* stream) {
    constexpr int kUsual = 80;
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (h == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(h, &info)) return kUsual;
    // The width of the visible window, not of the scroll buffer.
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
#else
    struct winsize size {};
    if (::ioctl(fileno(stream), TIOCGWINSZ, &size) != 0) return kUsual;
    const int columns = size.ws_col;
#endif
    // A reported width of 0 falls back to 80.
    return columns > 0 ? columns : kUsual;
}

void PrepareStdStreams() {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (IsTerminal(stdout) || IsTerminal(stderr)) SetConsoleOutputCP(CP_UTF8);
#endif
}

bool WriteBytes(std::FILE* stream, std::string_view bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size())
        return false;
    // The flush happens even for empty input, so earlier buffered output reaches the stream and a
    // write error shows in the result.
    return std::fflush(stream) == 0;
}
