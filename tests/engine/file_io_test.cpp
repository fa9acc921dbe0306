// Line reading: pieces of at most size - 1 bytes that end at a line feed,
// zero bytes and all, whatever the stream buffered around them.
#include "engine/file_io.h"
#include "file_fixture.h"

namespace {

class ReadLineTest : public FileTest {};

// The pieces read_line must give for `content`, found byte by byte.
std::vector<std::string> expected_pieces(const std::string& content, int size) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : content) {
        piece += c;
        if (c == '\n' || (int)piece.size() == size - 1) {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

TEST_F(ReadLineTest, PiecesAcrossBufferEdgesWithZeroBytesAndNoLastLineFeed) {
    // Lines around the stream's buffer size and the piece size, one with zero
    // bytes, the last one without its line feed.
    std::string content;
    for (int len : {0, 1, 4094, 4095, 4096, 4097, 8190, 8191, 8192, 20000, 3})
        content += std::string(len, 'a' + len % 26) + "\n";
    content += std::string("zero\0bytes\0", 11) + "\n\n" + "last line";
    std::string path = dir.file("lines.txt");
    write_file(path, content);
    for (bool lent_buffer : {false, true}) {
        for (int size : {2, 5, 4096, 8192}) {
            FILE* f = lent_buffer ? open_io_stream(path.c_str(), "r") : fopen(path.c_str(), "r");
            ASSERT_TRUE(f);
            std::vector<char> buf(size);
            std::vector<std::string> got;
            int n;
            while ((n = read_line(f, buf.data(), size)) > 0) {
                EXPECT_EQ(buf[n], 0);
                got.emplace_back(buf.data(), n);
            }
            EXPECT_EQ(n, 0);
            EXPECT_EQ(got, expected_pieces(content, size)) << "size " << size << " lent buffer " << lent_buffer;
            close_read_stream(f, path.c_str());
        }
    }
}

}  // namespace
