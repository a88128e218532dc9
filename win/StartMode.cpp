/*
 * Walks the command line once, building words split at blanks and tabs outside quotes, and checks
 * each for /arcs with ASCII capitals folded to lower case.
 */
#include "StartMode.h"

#include <string>

namespace {

bool IsArcsWord(const std::u16string& word) {
    const std::u16string_view arcs = u"/arcs";
    if (word.size() != arcs.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char16_t c = word[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != arcs[i]) return false;
    }
    return true;
}

}  // namespace

bool AsksForArcs(std::u16string_view commandLine) {
    std::u16string word;
    bool quoted = false;
    for (const char16_t c : commandLine) {
        if (c == u'"') {
            // The quote itself is dropped, so "/ar"cs reads as /arcs.
            quoted = !quoted;
        } else if (!quoted && (c == u' ' || c == u'\t')) {
            if (IsArcsWord(word)) return true;
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no blank after it.
    return IsArcsWord(word);
}
