// What the item editor's window tests share: an owner window with a text
// area, all widgets of a kind, a target that records the messages it gets,
// and image files written by the test.
#pragma once
#include "framework/main_window_ids.h"
#include "gui/find_widget.h"
#include "gui/gui_test.h"

#include <FXJPGImage.h>
#include <FXPNGImage.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace editor_test {

// Every widget of this class under root, in widget order.
template <class W>
void collect(FXWindow* root, std::vector<W*>& out) {
    if (root->isMemberOf(FXMETACLASS(W))) out.push_back(static_cast<W*>(root));
    for (FXWindow* child = root->getFirst(); child; child = child->getNext()) collect(child, out);
}

// Records the commands and updates a widget sends to its target, as the
// main window would get them.
struct Recorder : public FXObject {
    struct Message {
        FXuint type, id;
        FXString text;  // the path or address of a dropped image
        int number;     // the position of an image-position update
    };
    std::vector<Message> got;
    long answer = 1;  // what handle() returns
    long handle(FXObject*, FXSelector sel, void* ptr) override {
        FXuint type = FXSELTYPE(sel), id = FXSELID(sel);
        if (type != SEL_COMMAND && !(type == SEL_UPDATE && ptr)) return 0;
        Message m{type, id, FXString(), 0};
        if (id == mainWindowIds::ID_DROP_IMAGE) m.text = *static_cast<FXString*>(ptr);
        if (id == mainWindowIds::ID_QUESTION_IMAGE_POS || id == mainWindowIds::ID_ANSWER_IMAGE_POS)
            m.number = *static_cast<int*>(ptr);
        got.push_back(m);
        return answer;
    }
};

// A main window with a text area in a font of its own, shown on the screen.
struct Owner {
    FXMainWindow* window;
    FXText* text;
    FXFont* font;
    explicit Owner(FXApp* app) {
        window = new FXMainWindow(app, "Owner", nullptr, nullptr, DECOR_ALL, 100, 100, 500, 300);
        font = new FXFont(app, "DejaVu Sans", 11);
        text = new FXText(window, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        text->setFont(font);
        window->create();
        window->show(PLACEMENT_SCREEN);
    }
    ~Owner() {
        delete window;
        delete font;
    }
};

// A PNG or JPEG of w x h pixels in a colour gradient, saved by the toolkit.
inline bool writeGradient(FXApp* app, const std::string& path, int w, int h, bool jpeg) {
    FXImage* image = jpeg ? (FXImage*)new FXJPGImage(app, nullptr, IMAGE_OWNED, w, h)
                          : (FXImage*)new FXPNGImage(app, nullptr, IMAGE_OWNED, w, h);
    FXColor* p = image->getData();
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) p[y * w + x] = FXRGB(255 * x / w, 255 * y / h, 160);
    FXFileStream stream;
    bool ok = stream.open(path.c_str(), FXStreamSave) && image->savePixels(stream);
    stream.close();
    delete image;
    return ok;
}

// A PNG that declares w x h pixels, its rows streamed through zlib without
// holding the image in memory: stripes of blue and white. With rows < h the
// file ends early, as a damaged or hostile file does.
inline bool writeLargePng(const std::string& path, unsigned w, unsigned h, unsigned rows) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    auto put32 = [](std::string& s, unsigned v) {
        for (int i = 3; i >= 0; i--) s += char(v >> (8 * i));
    };
    auto chunk = [&](const char* type, const std::string& data) {
        std::string c;
        put32(c, unsigned(data.size()));
        std::string body = std::string(type, 4) + data;
        c += body;
        put32(c, unsigned(crc32(0, reinterpret_cast<const Bytef*>(body.data()), unsigned(body.size()))));
        fwrite(c.data(), 1, c.size(), f);
    };
    fwrite("\x89PNG\r\n\x1a\n", 1, 8, f);
    std::string ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    chunk("IHDR", ihdr);
    z_stream z{};
    deflateInit(&z, 1);
    std::string row(1 + size_t(w) * 3, '\0'), idat;
    std::vector<unsigned char> out(1 << 16);
    for (unsigned y = 0; y < rows; y++) {
        for (unsigned x = 0; x < w; x++) {
            bool blue = (x / 500 + y / 500) % 2;
            row[1 + 3 * x] = blue ? 0x20 : char(0xFF);
            row[2 + 3 * x] = blue ? 0x40 : char(0xFF);
            row[3 + 3 * x] = char(0xFF);
        }
        z.next_in = reinterpret_cast<Bytef*>(&row[0]);
        z.avail_in = unsigned(row.size());
        bool last = y + 1 == rows;
        do {
            z.next_out = out.data();
            z.avail_out = unsigned(out.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            idat.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0);
        if (idat.size() > (1u << 20)) {
            chunk("IDAT", idat);
            idat.clear();
        }
    }
    deflateEnd(&z);
    chunk("IDAT", idat);
    chunk("IEND", "");
    return fclose(f) == 0;
}

}  // namespace editor_test
