// The settings file beside the executable: reading with its defaults and
// number forms, writing its exact bytes, and what a failed write leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "MyFunc.h"
#include "ScratchFolder.h"
#include "Settings.h"

namespace fs = std::filesystem;

namespace {

class SettingsFile : public TScratchFolder {
protected:
    void SetUp() override {
        TScratchFolder::SetUp();
        path_ = dir_ / "SenbunCut.dat";
    }

    void Write(const std::string& bytes) { WriteBytes(path_, bytes); }
    std::string Read() const { return ReadBytes(path_); }
    std::u16string Path() const { return U16(path_.string()); }

    fs::path path_;
};

void ExpectSettings(const TSettings& s, int fmx, int fmy, int cb1) {
    EXPECT_EQ(s.Fmx, fmx);
    EXPECT_EQ(s.Fmy, fmy);
    EXPECT_EQ(s.cb1, cb1);
}

}  // namespace

TEST(SettingsPath, ReplacesOnlyTheFileNamesExtension) {
    EXPECT_EQ(SettingsPathFor(u"C:\\Jw_cad\\SenbunCut.exe"), u"C:\\Jw_cad\\SenbunCut.dat");
    EXPECT_EQ(SettingsPathFor(u"/opt/jw/SenbunCut.exe"), u"/opt/jw/SenbunCut.dat");
    EXPECT_EQ(SettingsPathFor(u"C:\\tools\\cut.v2.exe"), u"C:\\tools\\cut.v2.dat");
    // A dot in a folder name is not the file's extension.
    EXPECT_EQ(SettingsPathFor(u"C:\\a.b\\jwcut"), u"C:\\a.b\\jwcut.dat");
    EXPECT_EQ(SettingsPathFor(u"/home/u.v/jwcut"), u"/home/u.v/jwcut.dat");
}

TEST_F(SettingsFile, MissingFileGivesTheDefaults) {
    ExpectSettings(OpenDatFile(Path()), 50, 50, 0);
}

TEST_F(SettingsFile, ReadsEachLineByItsNumberForm) {
    struct Case {
        const char* name;
        std::string bytes;
        int fmx, fmy, cb1;
    };
    const Case cases[] = {
        {"three lines as written", "\xEF\xBB\xBF" "120\r\n80\r\n1\r\n", 120, 80, 1},
        {"two lines: the third keeps its default", "200\r\n100\r\n", 200, 100, 0},
        {"two lines, no final break", "200\r\n100", 200, 100, 0},
        {"leading blank is accepted", " 120\r\n  80\r\n 1\r\n", 120, 80, 1},
        {"trailing blank gives 0, not the default", "120 \r\n80\r\n1 \r\n", 0, 80, 0},
        {"letters and an empty line give 0", "abc\r\n\r\n1\r\n", 0, 0, 1},
        {"hexadecimal with $", "$C8\r\n$64\r\n$1\r\n", 200, 100, 1},
        {"a stored 5 is read as it stands", "10\r\n20\r\n5\r\n", 10, 20, 5},
        {"negative positions (a screen to the left)", "-1200\r\n-8\r\n0\r\n", -1200, -8, 0},
        {"LF and CR line ends", "300\n200\r1\n", 300, 200, 1},
        {"lines after the third are ignored", "1\r\n2\r\n0\r\n999\r\n", 1, 2, 0},
        {"UTF-16 LE with its mark", std::string("\xFF\xFE" "7\0\r\0\n\0" "9\0", 10), 7, 9, 0},
        {"empty file", "", 50, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.bytes);
        ExpectSettings(OpenDatFile(Path()), c.fmx, c.fmy, c.cb1);
    }
}

TEST_F(SettingsFile, UndecodableFileGivesTheDefaults) {
    // Invalid UTF-8 behind a UTF-8 mark: the file cannot be decoded.
    Write("\xEF\xBB\xBF" "120\r\n\xFF\xFE\xFD\r\n1\r\n");
    ExpectSettings(OpenDatFile(Path()), 50, 50, 0);
}

TEST_F(SettingsFile, WritesThreeLinesInUtf8WithMarkAndCrLf) {
    ASSERT_TRUE(SaveDatFile(Path(), TSettings{120, 80, 1}));
    EXPECT_EQ(Read(), "\xEF\xBB\xBF" "120\r\n80\r\n1\r\n");

    // Replaced whole: a longer old file leaves no tail behind.
    Write("\xEF\xBB\xBF" "123456\r\n654321\r\n0\r\nextra line\r\n");
    ASSERT_TRUE(SaveDatFile(Path(), TSettings{-5, 0, 0}));
    EXPECT_EQ(Read(), "\xEF\xBB\xBF" "-5\r\n0\r\n0\r\n");
    ExpectSettings(OpenDatFile(Path()), -5, 0, 0);
}

TEST_F(SettingsFile, FailedWriteReportsAndLeavesNoFile) {
    // A folder where the file should be: no write succeeds there, not even
    // for root, and the folder is not something to delete.
    fs::create_directory(path_);
    EXPECT_FALSE(SaveDatFile(Path(), TSettings{120, 80, 1}));
    EXPECT_TRUE(fs::is_directory(path_));
    ExpectSettings(OpenDatFile(Path()), 50, 50, 0);

    // A folder that does not exist: nothing is created anywhere.
    const fs::path inMissing = dir_ / "no such folder" / "SenbunCut.dat";
    EXPECT_FALSE(SaveDatFile(U16(inMissing.string()), TSettings{1, 2, 0}));
    EXPECT_FALSE(fs::exists(dir_ / "no such folder"));
}
