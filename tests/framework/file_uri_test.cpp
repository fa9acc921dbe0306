// Addresses handed over by drag and drop or the clipboard: the first address
// of a uri-list and the local path of a file address.
#include "framework/file_uri.h"

#include <gtest/gtest.h>

namespace {

TEST(FileUri, FirstAddressOfAUriList) {
    const struct {
        FXString list;
        const char* first;
    } cases[] = {
        {"file:///a/b.png\r\nfile:///c.png\r\n", "file:///a/b.png"},
        {"file:///a/b.png\nfile:///c.png\n", "file:///a/b.png"},  // LF-only senders
        {"file:///a/b.png", "file:///a/b.png"},                  // no line end at all
        {"# from the file manager\r\n\r\nhttp://x/y\r\n", "http://x/y"},
        {"", ""},
        {"\r\n\n", ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(firstUriOf(c.list).text(), c.first) << c.list.text();
}

TEST(FileUri, PercentDecoding) {
    EXPECT_STREQ(percentDecoded("my%20pic%2Ejpg").text(), "my pic.jpg");
    EXPECT_STREQ(percentDecoded("%C5%BC%c3%b3%C5%82w").text(), "żółw");
    // A '%' that starts no escape stays as it is.
    EXPECT_STREQ(percentDecoded("100% %4 %zz %").text(), "100% %4 %zz %");
}

TEST(FileUri, LocalPathOfAFileAddress) {
    const struct {
        const char* uri;
        bool local;
        const char* path;
    } cases[] = {
        {"file:///home/u/My%20Pictures/%C5%BC%C3%B3%C5%82w%20i%20%C5%BAreb%C4%99.JPG", true,
         "/home/u/My Pictures/żółw i źrebę.JPG"},
        {"file://localhost/tmp/a%20b.ogg", true, "/tmp/a b.ogg"},
        {"FILE://LocalHost/tmp/x", true, "/tmp/x"},
        {"file:///tmp/already plain ąę.wav", true, "/tmp/already plain ąę.wav"},
        {"file://otherhost/tmp/x", false, ""},
        {"file://", false, ""},
        {"file:relative/x", false, ""},
        {"http://host/x.png", false, ""},
        {"file:///tmp/a%00.png", false, ""},  // a zero byte would cut the path short
    };
    for (const auto& c : cases) {
        FXString path;
        EXPECT_EQ(fileUriToPath(c.uri, path), c.local) << c.uri;
        EXPECT_STREQ(path.text(), c.path) << c.uri;
    }
}

}  // namespace
