// The content window's search as plain functions: one step forward or
// backward from a position, case folding, whole words at the start of the
// text and of a line, and the line ends the views hold.
#include <gtest/gtest.h>

#include "ContentSearch.h"

TEST(ContentSearch, FindsOneStepInEitherDirection)
{
    // Offsets:       0    5    10   15   20
    const wxString text = "Word one\nword two, WORD.\nsword";
    // One row is one independent call: the function takes its position as an argument, so the rows
    // may be reordered or extended freely.
    struct Case
    {
        const char* what;
        // Forward rows pass the end of the hit before: 0 to 4 gives 4, then 13, 23 and 30.
        // Backward, a hit must end at or before this offset: from 26 the hit 19 to 23 fits, from 2
        // the hit 0 to 4 does not. With -1 the search begins at the respective end of the text.
        long from;
        bool forward, matchCase, wholeWord;
        long start; // -1: not found
        const char* why;
    };
    const Case cases[] = {
        {"word", -1, true, false, false, 0, "forward from nothing: the first, case folded"},
        {"word", 4, true, false, false, 9, "forward from behind the first hit"},
        {"word", 13, true, false, false, 19, "upper case found without match case"},
        {"word", 23, true, false, false, 26, "inside another word without whole word"},
        {"word", 30, true, false, false, -1, "nothing left"},
        {"word", 31, true, false, false, -1, "a position past the end finds nothing"},
        {"word", -1, true, true, false, 9, "match case skips Word"},
        {"WORD", -1, true, true, false, 19, "match case: only the upper-case one"},
        {"word", -1, true, false, true, 0, "whole word at the very start of the text"},
        {"word", 4, true, false, true, 9, "whole word at the start of a line"},
        {"word", 13, true, false, true, 19, "whole word before punctuation"},
        {"word", 23, true, false, true, -1, "sword is no whole word"},
        {"two,", -1, true, false, true, 14, "punctuation at an end needs no boundary"},
        {"word", -1, false, false, false, 26, "backward from nothing: the last"},
        {"word", 26, false, false, false, 19, "backward from a hit: the one before"},
        {"word", 19, false, false, false, 9, ""},
        {"word", 9, false, false, false, 0, ""},
        {"word", 0, false, false, false, -1, "nothing before the first"},
        {"word", -1, false, false, true, 19, "backward whole word skips sword"},
        {"word", 9, false, true, false, -1, "backward with match case skips Word"},
        {"word", 2, false, false, false, -1, "a hit must end at or before the position"},
        {"", -1, true, false, false, -1, "an empty search text finds nothing"},
        {"longer than the whole text, surely not", -1, true, false, false, -1, ""},
    };
    for (const Case& c : cases)
    {
        const ContentMatch match = FindInContent(text, c.what, c.from, c.forward, c.matchCase, c.wholeWord);
        EXPECT_EQ(c.start, match.start) << c.why << " [" << c.what << " from " << c.from << "]";
        // The end is exclusive: a hit at 9 for "word" ends at 13, the offset the next forward row
        // starts from. A miss has no end to compare.
        if (match.Found())
            EXPECT_EQ(c.start + static_cast<long>(wxString(c.what).length()), match.end) << c.why;
    }
}

TEST(ContentSearch, WholeWordsOfLettersBeyondAscii)
{
    // Offsets count characters, not UTF-8 bytes: the first word and the blank take six characters,
    // so the second word starts at 6, although it lies eight bytes in.
    const wxString text = wxString::FromUTF8("Größe groß Maß");
    EXPECT_EQ(6, FindInContent(text, wxString::FromUTF8("groß"), -1, true, true, true).start);
    EXPECT_EQ(-1, FindInContent(text, wxString::FromUTF8("Ma"), -1, true, true, true).start)
        << "ß continues the word";
}

TEST(ContentSearch, LineEndsBecomeLineFeeds)
{
    // A carriage return with its line feed becomes one line feed, and so does a carriage return on
    // its own.
    EXPECT_EQ("a\nb\nc", NormaliseLineEnds("a\r\nb\rc"));
    // Three line ends in four characters: a lone carriage return, a pair, and a lone line feed.
    // Replacing each carriage return separately would give four.
    EXPECT_EQ("\n\n\n", NormaliseLineEnds("\r\r\n\n"));
}
