// Image files read for display: the image formats the toolkit reads (BMP,
// ICO and CUR, GIF, JPEG, PNG), recognised by the file's extension or, when
// that does not name one or does not load, by the file's first bytes.
#pragma once
#include <fx.h>
#include <functional>

// The image views ask their owner for images; the main window answers,
// making database-relative paths absolute first.
class imageLoader {
public:
    // A loaded image the caller owns and creates, or null when the file does
    // not exist or cannot be read as an image.
    virtual FXImage* loadImage(const FXString& path) = 0;

protected:
    ~imageLoader() {}
};

enum imageFileType {
    IMAGE_FILE_NONE,  // not an image format the toolkit reads
    IMAGE_FILE_BMP,
    IMAGE_FILE_ICO,  // also cursors
    IMAGE_FILE_GIF,
    IMAGE_FILE_JPEG,
    IMAGE_FILE_PNG,
};

// By the extension, compared without regard to case.
imageFileType imageTypeOfName(const FXString& path);
// By the first two bytes of the file.
imageFileType imageTypeOfSignature(const unsigned char* bytes, int count);

// The largest image read: the views show at most a screenful (the full-size
// window fits the screen and scales larger images down), so 32 megapixels,
// four 4K screens and 128 MB in memory, is beyond any use they have, and no
// side may pass 16384 pixels (the display's limit is 32767). Larger headers
// are refused before a reader allocates for them: a few hundred bytes of
// JPEG can declare 65500 x 65500 pixels, 16 GB.
const long maxImagePixels = 1L << 25;
const long maxImageSide = 16384;
// The most a reader may hold for one image, its pixels and what its decoder
// keeps beside them: a JPEG read in several scans keeps every coefficient of
// the frame until the last one, up to 6 bytes a pixel more.
const long maxImageBytes = 1L << 28;
// Whether the toolkit's reader of the type can read the file safely: every
// size the file declares that a reader allocates for lies within
// maxImageSide, maxImagePixels and maxImageBytes, read as the readers read
// it (every image of a GIF, whose first image's descriptor, not its screen,
// sizes the toolkit's buffer; every entry of an icon and the bitmap or PNG
// header it points to; a JPEG's frame, with its components' coefficients
// when it is read in several scans), and nothing the toolkit's readers
// crash on is there (an empty first GIF image or one of codes beyond 12
// bits, a bitmap palette longer than 256 colours, a compressed bitmap's
// runs that leave the image or do not end). The headers a reader
// reads before it allocates must all be in the file: the toolkit's readers
// read on past a file's end and take what they find for a size. fd is
// open for reading and holds size bytes; what the checks look at (the
// headers, and a GIF's blocks and a compressed bitmap's runs in order) is
// read from it a few kilobytes at a time, and the file is never held whole.
bool declaredImageSizeFits(imageFileType type, int fd, long size);

// Reads the file at this absolute path as every image the program shows
// from a file is read: only a regular file (a pipe is never waited on), as
// the type its extension names and then, when that reads nothing, as the
// type of its first bytes, each only once declaredImageSizeFits passes it.
// `read` reads the file, open as fd, as an image of the type and says
// whether it did; false when no type read it. Any thread may call it.
bool readCheckedImage(const FXString& path, const std::function<bool(imageFileType type, int fd)>& read);

// The toolkit's stream over a file open as fd, from its start, through a
// descriptor of its own: a reader given it reads the very file checked,
// never one that took its name meanwhile.
class checkedImageStream : public FXFileStream {
public:
    // Whether the stream could be opened on the file.
    bool openOn(int fd);
};

// Reads the file at this absolute path through readCheckedImage, as it is:
// pixels not yet blended, the image not yet created on the display. Null
// when it is no regular file, cannot be read or declares more than the
// limits allow.
FXImage* readImageFile(FXApp* app, const FXString& path);
// The same, with pixels that are not opaque blended onto background.
FXImage* loadImageFile(FXApp* app, const FXString& path, FXColor background);
// A copy of an image read, pixels and all, not created on the display.
FXImage* copyImage(FXImage* image);
// Blends the pixels that are not opaque onto background.
void blendTransparency(FXImage* image, FXColor background);
