// The rules behind the online manager, publishing and the ready-made
// databases that need no window: visibility thresholds, the evaluation
// order, the drag payload, the download reports, the media stripping of
// publishing, the installed share and the language filter.
#include <gtest/gtest.h>

#include "collection/online_store.h"
#include "collection/publish_texts.h"
#include "collection/ready_made_dbs.h"
#include "framework/language.h"

namespace {

// A stored threshold is matched to a row with some leeway, not by equality: -10.0 and -0.6 both
// give row 0. A value that belongs to no row, such as 0.7 or -0.3, gives -1.
TEST(OnlineRules, VisibilityRowsAndThresholds) {
    // Row -> threshold, and a stored threshold -> the row it chooses.
    const struct {
        float stored;
        int row;
    } cases[] = {{-10.0f, 0}, {-0.6f, 0}, {-0.00001f, 1}, {0.005f, 1}, {0.5f, 2}, {1.0f, 3},
                 {2.0f, 4},   {3.0f, 5},  {4.0f, 6},      {0.7f, -1},  {-0.3f, -1}};
    for (const auto& c : cases) EXPECT_EQ(visibilityRowOf(c.stored), c.row) << c.stored;
    // Each of the seven rows must survive the trip through its threshold and back. The other
    // direction cannot hold for every stored value, since several of them share a row.
    for (int row = 0; row < 7; row++) EXPECT_EQ(visibilityRowOf(visibilityThresholdOf(row)), row);
    // "Evaluated" shows an average of 0.0 and hides a not yet evaluated item.
    EXPECT_TRUE(shownAtThreshold(0.0f, visibilityThresholdOf(1)));
    EXPECT_FALSE(shownAtThreshold(-1.0f, visibilityThresholdOf(1)));
    // Row 0 has to let even the -1.0 of a not yet evaluated item through, so its threshold must
    // lie below -1.0.
    EXPECT_TRUE(shownAtThreshold(-1.0f, visibilityThresholdOf(0)));
    // The comparison is strict, which is why row 1 needs a threshold slightly under 0.0 for an
    // average of exactly 0.0 to pass.
    EXPECT_FALSE(shownAtThreshold(0.5f, visibilityThresholdOf(2))) << "at the threshold is hidden";
}

TEST(OnlineRules, EvaluationOrderComparesWholeSteps) {
    // Only the whole part counts: 2.1 and 2.9 both become 2 and tie, where rounding would make
    // them 2 and 3.
    EXPECT_EQ(compareEvaluations(2.1f, 2.9f), 0);
    EXPECT_LT(compareEvaluations(1.9f, 2.9f), 0);
    EXPECT_GT(compareEvaluations(4.0f, -1.0f), 0);
}

TEST(OnlineRules, DragPayloadCarriesIdsOnly) {
    std::vector<int> data = {-3, 1001, 7}, back;
    std::string bytes = encodeOnlineDrag(data);
    // Three ids of four bytes take 12 bytes, so the payload carries four more besides them.
    EXPECT_EQ(bytes.size(), 16u);
    ASSERT_TRUE(decodeOnlineDrag((const FXuchar*)bytes.data(), (FXuint)bytes.size(), back));
    // Order and sign must both survive, hence the unsorted list with a negative id.
    EXPECT_EQ(back, data);
    // Bytes of another shape (a pointer-sized block, a short or padded one) are refused.
    const std::string wrong[] = {std::string("\x01\x00\x00\x00", 4), bytes.substr(0, 12), bytes + "x",
                                 std::string("\xff\xff\xff\x7f", 4)};
    // The refused lengths are 4, 12, 17 and 4. Read as a leading little-endian count, the first
    // block promises one id that does not follow, and the last promises 2147483647.
    for (const std::string& w : wrong)
        EXPECT_FALSE(decodeOnlineDrag((const FXuchar*)w.data(), (FXuint)w.size(), back)) << w.size();
    EXPECT_FALSE(decodeOnlineDrag(nullptr, 0, back));
}

TEST(OnlineRules, DownloadReportsInBothLanguages) {
    const struct {
        downloadRoad road;
        // Duplicates decide the title before the added count does: 1 and 2 give "Element Already
        // Exists", not a download title.
        int duplicates, added;
        const char* title;
        const char* text;
    } cases[] = {
        {DOWNLOAD_COMMAND, 1, 2, "Element Already Exists",
         "The element already existed in the queue\n(i.e., there is an element in the queue that has the same "
         "question and answer). Duplicate was discarded. 2 elements were successfuly added to the queue."},
        {DOWNLOAD_COMMAND, 3, 0, "Elements Already Exist",
         "3 elements already existed in the queue (had the same question and answer).\nDuplicates were discarded. 0 "
         "elements were successfully added to the queue."},
        {DOWNLOAD_COMMAND, 0, 0, "No Elements Downloaded", "No elements were successfully downloaded."},
        {DOWNLOAD_KM_DROP, 0, 0, "No Elements Downloaded", "No elements were successfuly downloaded."},
        {DOWNLOAD_COMMAND, 0, 1, "Element Downloaded", "One element was successfully downloaded into the queue."},
        {DOWNLOAD_KM_DROP, 0, 5, "Elements Downloaded", "5 elements successfuly downloaded into the queue."},
        {DOWNLOAD_KM_SPACE, 1, 4, "Element Already Exists",
         "The element already existed in the queue\n(i.e., there is an element in the queue that has the same "
         "question and answer). Duplicate was discarded."},
        {DOWNLOAD_KM_SPACE, 2, 4, "Elements Already Exist",
         "2 elements already existed in the queue\n(had the same question and answer). Duplicates were discarded."},
        {DOWNLOAD_KM_SPACE, 0, 4, "", ""},
    };
    for (const auto& c : cases) {
        // The language is a global read when the report is made, and each pass leaves it at 2, so
        // it must be set again here.
        interfaceLanguage = 1;
        downloadReport en = downloadReportOf(c.road, c.duplicates, c.added, 0);
        EXPECT_STREQ(en.title.text(), c.title);
        EXPECT_STREQ(en.text.text(), c.text);
        interfaceLanguage = 2;
        downloadReport pl = downloadReportOf(c.road, c.duplicates, c.added, 0);
        EXPECT_EQ(pl.text.empty(), en.text.empty());
        // A silent report is empty in both languages, and two empty texts would fail the
        // inequality.
        if (!en.text.empty()) {
            EXPECT_STRNE(pl.text.text(), en.text.text());
        }
    }
    interfaceLanguage = 2;
    // The loop accepts any Polish text that differs from the English, so one title is pinned
    // exactly.
    EXPECT_STREQ(downloadReportOf(DOWNLOAD_COMMAND, 0, 3, 0).title.text(), "Elementy pobrane");
    // Items whose answers did not arrive are told, also where nothing else would be.
    interfaceLanguage = 1;
    EXPECT_STREQ(downloadReportOf(DOWNLOAD_COMMAND, 0, 3, 2).text.text(),
                 "3 elements successfully downloaded into the queue.\n\n2 elements could not be downloaded: their "
                 "answers did not arrive.");
    // With no duplicates this road reports nothing by itself, so the notice stands alone, with its
    // own title and no blank lines before it.
    downloadReport space = downloadReportOf(DOWNLOAD_KM_SPACE, 0, 3, 1);
    EXPECT_STREQ(space.title.text(), "Network I/O Error");
    EXPECT_STREQ(space.text.text(), "1 elements could not be downloaded: their answers did not arrive.");
    interfaceLanguage = 1;
}

// A block ends only at the closing tag of its own kind: in "<snd>x</img>y</snd>z" the stray </img>
// is removed with the rest, leaving "z".
TEST(PublishTexts, MediaBlocksGoWholeAndUnclosedTagsStay) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"dog <img>dog.png</img>", "dog "},
        {"<img>a.png</img><snd>a.wav</snd>", ""},
        {"a<img>x</img>b<img>y</img>c", "abc"},
        {"before <img>never closed", "before <img>never closed"},
        {"<snd>x</img>y</snd>z", "z"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(stripMediaBlocks(c.in), c.out) << c.in;
    EXPECT_TRUE(hasMediaTags("<snd>a</snd>"));
    EXPECT_FALSE(hasMediaTags("<b>bold</b>"));
}

TEST(ReadyMadeRules, InstalledShareAndLanguageFilter) {
    const struct {
        int present, items;
        const char* cell;
    } cases[] = {{1, 100, "-"}, {2, 100, "2% (2)"}, {95, 100, "95% (95)"}, {96, 100, "+"},
                 {11, 27, "40% (11)"}, {0, 10, "-"}, {3, 0, "-"}};
    // The percentage is cut, not rounded: 11 of 27 is 40.7 and shows 40%. 95% is still written out
    // while 96% becomes "+", 1% still shows "-", and zero items must not lead to a division.
    for (const auto& c : cases) EXPECT_STREQ(installedShare(c.present, c.items).text(), c.cell) << c.present;
    // 11: neutral, English and other; 5: neutral and Polish; 4 or more always.
    const struct {
        // Bit n of the mask stands for language n: 11 is 1 + 2 + 8, so languages 0, 1 and 3 are
        // shown and 2 is not. Language 0 has no exemption, so an empty mask hides it.
        int mask;
        unsigned char language;
        bool shown;
    } filter[] = {{11, 0, true}, {11, 1, true}, {11, 2, false}, {11, 3, true}, {5, 1, false},
                  {5, 2, true},  {0, 4, true},  {0, 0, false}};
    // The unary plus turns the unsigned char into an int, so a failure prints a number instead of
    // a control character.
    for (const auto& f : filter) EXPECT_EQ(languageShown(f.mask, f.language), f.shown) << f.mask << "/" << +f.language;
}

}  // namespace
