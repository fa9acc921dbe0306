// Media extensions, checksums and the free names under which media files are
// copied, downloaded or created.
#include "framework/media_files.h"
#include "engine/replacing_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "killed_writes.h"
#include "temp_dir.h"

namespace {

// A source file opened once, as the copy opens it; -1 when it cannot be.
struct openedFile {
    explicit openedFile(const std::string& path) : fd(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~openedFile() {
        if (fd >= 0) close(fd);
    }
    const int fd;
};

TEST(MediaTypes, ExactAndPrefixExtensions) {
    for (const char* e : {"mp3", "midi", "aiff", "au", "wav", "wave", "ogg", "wma", "asf"})
        EXPECT_TRUE(isSoundFile(e)) << e;
    for (const char* e : {"oggx", "MP3", "flac", "png", ""}) EXPECT_FALSE(isSoundFile(e)) << e;
    for (const char* e : {"jpeg", "jpg", "png", "gif", "bmp", "ico", "cur"}) EXPECT_TRUE(isImageFile(e)) << e;
    for (const char* e : {"tif", "tiff", "PNG", "pngx", "svg", ""}) EXPECT_FALSE(isImageFile(e)) << e;
}

TEST(MediaChecksum, Crc32OfBytesAndZeroWhenUnreadable) {
    TempDir dir;
    EXPECT_EQ(fileCrc32(dir.write("check", "123456789").c_str()), 0xCBF43926ul);
    EXPECT_EQ(fileCrc32(dir.write("empty", "").c_str()), 0ul);
    EXPECT_EQ(fileCrc32(dir.file("missing").c_str()), 0ul);
}

TEST(MediaCopyTarget, NumbersPastDifferentFilesAndReusesAnEqualOne) {
    TempDir src, db;
    std::string photo = src.write("a.png", "PICTURE");
    db.write("a.png", "other");
    db.write("a_0.png", "SAME LEN");  // same size as the source, other bytes

    bool there = true;
    FXString target = mediaCopyTarget(db.slashed().c_str(), photo.c_str(), openedFile(photo).fd, &there);
    EXPECT_STREQ(target.text(), db.file("a_1.png").c_str());
    EXPECT_FALSE(there);
    EXPECT_EQ(names_in(db.path()), (std::set<std::string>{"a.png", "a_0.png"})) << "nothing made before the copy";

    ASSERT_EQ(copy_whole_file(openedFile(photo).fd, target.text(), false), 0);
    EXPECT_EQ(read_file(target.text()), "PICTURE");
    EXPECT_EQ(read_file(db.file("a.png")), "other");
    EXPECT_EQ(read_file(db.file("a_0.png")), "SAME LEN");

    // The copy now holds the same bytes: it is used again, nothing new is made.
    target = mediaCopyTarget(db.slashed().c_str(), photo.c_str(), openedFile(photo).fd, &there);
    EXPECT_STREQ(target.text(), db.file("a_1.png").c_str());
    EXPECT_TRUE(there);
    EXPECT_EQ(names_in(db.path()), (std::set<std::string>{"a.png", "a_0.png", "a_1.png"}));

}

TEST(MediaCopyTarget, NamesWithoutExtensionAndThingsThatAreNotEqualFiles) {
    TempDir src, db;
    std::string plain = src.write("notes", "n");
    std::string hidden = src.write(".rc", "r");
    db.write("notes", "x");
    db.write(".rc", "y");
    mkdir(db.file("pic.jpg").c_str(), 0755);  // a folder in the way, never "equal"
    std::string pic = src.write("pic.jpg", "");

    bool there = true;
    EXPECT_STREQ(mediaCopyTarget(db.slashed().c_str(), plain.c_str(), openedFile(plain).fd, &there).text(),
                 db.file("notes_0").c_str());
    EXPECT_STREQ(mediaCopyTarget(db.slashed().c_str(), hidden.c_str(), openedFile(hidden).fd, &there).text(),
                 db.file(".rc_0").c_str());
    EXPECT_STREQ(mediaCopyTarget(db.slashed().c_str(), pic.c_str(), openedFile(pic).fd, &there).text(),
                 db.file("pic_0.jpg").c_str());
    EXPECT_FALSE(there);
}

TEST(MediaCopyTarget, NoNameWhenTheSourceOrTheFolderIsMissing) {
    TempDir src, db;
    db.write("gone.png", "");  // an empty file of the same size as nothing
    bool there = true;
    const std::string gone = src.file("gone.png");
    EXPECT_TRUE(mediaCopyTarget(db.slashed().c_str(), gone.c_str(), openedFile(gone).fd, &there).empty());
    EXPECT_FALSE(there);

    std::string photo = src.write("a.png", "P");
    EXPECT_TRUE(
        mediaCopyTarget((db.slashed() + "no/such/").c_str(), photo.c_str(), openedFile(photo).fd, &there).empty());
    EXPECT_FALSE(there);
}

// Everything the copy reads comes from the file opened: its name replaced
// afterwards, the copy and the comparison with a file there already are of
// the file as it was opened.
TEST(MediaCopyTarget, TheFileOpenedIsTheFileCopied) {
    TempDir src, db;
    const std::string photo = src.write("a.png", "PICTURE");
    db.write("a.png", "PICTURE");
    openedFile opened(photo);
    ASSERT_EQ(rename(photo.c_str(), src.file("moved.png").c_str()), 0);
    src.write("a.png", "ANOTHER");
    bool there = false;
    EXPECT_STREQ(mediaCopyTarget(db.slashed().c_str(), photo.c_str(), opened.fd, &there).text(),
                 db.file("a.png").c_str());
    EXPECT_TRUE(there) << "compared with another file than the one opened";
    db.write("a.png", "other");
    const FXString target = mediaCopyTarget(db.slashed().c_str(), photo.c_str(), opened.fd, &there);
    ASSERT_FALSE(there);
    ASSERT_EQ(copy_whole_file(opened.fd, target.text(), false), 0);
    EXPECT_EQ(read_file(target.text()), "PICTURE");
}

TEST(UniqueNames, FileSuffixesAccumulateDirSuffixesDoNot) {
    TempDir dir;
    for (const char* n : {"x.jpg", "x_0.jpg", "x_0_1.jpg", "plain", "new", "new_1"}) dir.write(n, "");

    FXString path = dir.file("x.jpg").c_str();
    EXPECT_FALSE(makeUniqueFileName(path, 9000));
    EXPECT_STREQ(path.text(), dir.file("x_0_1_2.jpg").c_str());

    path = dir.file("x.jpg").c_str();
    EXPECT_TRUE(makeUniqueFileName(path, 2));
    EXPECT_STREQ(path.text(), dir.file("x.jpg").c_str());

    path = dir.file("plain").c_str();
    EXPECT_FALSE(makeUniqueFileName(path, 10));
    EXPECT_STREQ(path.text(), dir.file("plain_0").c_str());

    path = dir.file("free.png").c_str();
    EXPECT_FALSE(makeUniqueFileName(path, 10));
    EXPECT_STREQ(path.text(), dir.file("free.png").c_str());

    FXString name = "new";
    EXPECT_FALSE(makeUniqueDirName(dir.slashed().c_str(), name, 10));
    EXPECT_STREQ(name.text(), "new_2");
    name = "new";
    EXPECT_TRUE(makeUniqueDirName(dir.slashed().c_str(), name, 2));
    EXPECT_STREQ(name.text(), "new");
}

TEST(UniqueNames, EndlessGrowthStopsAtTheLongestPath) {
    TempDir dir;
    dir.write("y.png", "");
    // Under a plain file every name fails with ENOTDIR: all count as taken,
    // and the ever longer names end at the longest path, not after 9000 tries.
    FXString path = (dir.file("y.png") + "/inside.png").c_str();
    EXPECT_TRUE(makeUniqueFileName(path, 9000));
    EXPECT_STREQ(path.text(), (dir.file("y.png") + "/inside.png").c_str());
}

}  // namespace
