// Image files of the rows a caller makes, written by the codecs' own
// libraries (JPEG baseline or progressive; PNG of any colour type and depth,
// maybe interlaced) or by the toolkit's writers, for the tests and
// benchmarks of the image readers.
#pragma once
#include <fx.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

// Row y of an image, its samples as the file stores them.
typedef std::function<const unsigned char*(int y)> imageRows;

// A JPEG of w x h RGB pixels.
inline void writeJpeg(FILE* f, int w, int h, int quality, bool progressive, const imageRows& rgb) {
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < h; y++) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb(y));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
}

// A PNG of w x h pixels of the colour type and depth; a palette's colours
// when it has one.
inline void writePng(FILE* f, int w, int h, int colourType, int depth, bool interlaced, const imageRows& rows,
                     const png_color* palette = nullptr, int colours = 0) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (palette) png_set_PLTE(png, info, palette, colours);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; pass++)
        for (int y = 0; y < h; y++) png_write_row(png, rows(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

// The bytes a writer writes into a stream.
inline std::string writtenBytes(const std::function<void(FILE*)>& write) {
    char* data = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    write(f);
    fclose(f);
    std::string bytes(data, size);
    free(data);
    return bytes;
}

// The bytes one of the toolkit's writers saves into a stream.
inline std::string savedBytes(const std::function<void(FXStream&)>& save) {
    FXMemoryStream stream;
    stream.open(FXStreamSave, nullptr);
    save(stream);
    FXuchar* data = nullptr;
    FXuval size = 0;
    stream.takeBuffer(data, size);
    std::string bytes(reinterpret_cast<char*>(data), size_t(stream.position()));
    FXFREE(&data);
    return bytes;
}
