// The styled text of a question or answer area: one style byte per text byte
// (bold, underline, strike-out and a colour slot), the area's table of colour
// slots, its link map, and the markup read into and written from it.
// Pure model: the widget that shows the text supplies the bytes through the
// hooks at the bottom and installs `styles` as its highlight-style table.
#pragma once
#include <fx.h>

#include <map>

// Bits of a style byte.
enum {
    MT_BOLD = 0x80,       // drawn bold
    MT_STRIKEOUT = 0x40,  // drawn struck out
    MT_UNDERLINE = 0x20,  // drawn underlined
    MT_INDEX_MASK = 0x1F  // colour slot: 0 none, 1..31 an entry of the style table
};

// Text colour of links and detected web addresses: opaque pure blue.
const FXColor LINK_BLUE = 0xFFFF0000;
// Entries of the style table; index k uses entry k - 1, so the last is never addressed.
const int MT_STYLE_ENTRIES = 32;
// Highest colour slot a style byte can name.
const int MT_LAST_INDEX = 31;
// Markup and style buffers hold at most this many bytes; longer markup is never parsed.
const int MT_MARKUP_LIMIT = 8192;

// What a text-change notification carries.
struct myTextChange {
    FXint pos;          // byte position of the change
    FXint style;        // style byte of the inserted bytes; 0 for removals and unstyled inserts
    FXint ndel;         // bytes deleted at pos
    FXint nins;         // bytes inserted at pos
    const FXchar* ins;  // the inserted bytes ("" when none)
    FXchar* del;        // copy of the deleted bytes, valid during the notification only ("" when none)
};

// Colours of the widget itself, which style entries start from and fall back to.
struct styleColours {
    FXColor text;        // normal text
    FXColor back;        // window background
    FXColor selText;     // selected text
    FXColor selBack;     // selection background
    FXColor hiliteText;  // highlighted text
    FXColor hiliteBack;  // highlight background
    FXColor activeBack;  // background of the line holding the cursor
};

class styledText {
public:
    FXHiliteStyle styles[MT_STYLE_ENTRIES];  // the widget's highlight-style table; index k uses styles[k - 1]
    bool backColourStyle[MT_STYLE_ENTRIES];  // per index: handed out last for a background colour
    FXint lastStyleIndex;                    // index handed out last (1..31)
    std::map<FXint, FXString> links;         // index -> web address of link characters

    styledText();
    virtual ~styledText();

    // Fills the table from the widget's colours as they are when it is built.
    void initStyles(const styleColours& colours);

    // Hands out an index for a text, background or link colour and returns it,
    // or 0 when every index is taken by other text. An index whose entry
    // already stands for the same colour (or address) is reused, so equal
    // colours share one index. Otherwise searchUnused takes the lowest free
    // index (the colour and link commands), else the next free one after
    // lastStyleIndex (markup reading, address detection). A colour never
    // inherits the address of a link that used its index before.
    FXint newForeColorStyle(FXColor colour, bool searchUnused);
    FXint newBackColorStyle(FXColor colour, bool searchUnused);
    FXint newLinkStyle(const FXString& address, bool searchUnused);

    // The colour an index stands for: its background when handed out for one, else its text colour.
    FXColor styleColour(FXint index) const;
    // The link map has an entry for the index in style.
    bool styleIsAWebLink(FXint style) const;
    // Index, underline and a pure-blue text colour: the look of a detected address.
    bool isLinkColourStyle(FXint style) const;

    // Queries at a byte position of the content.
    bool linkAtPos(FXint pos) const;
    // Whether a link written from pos starts there: its colour slot is not
    // the byte before's (the content's ends count as starts).
    bool posIsLinkFirstChar(FXint pos) const;
    // The bytes from pos to the end of its style run; 0 outside the content.
    FXint currentLinkRemainingLength(FXint pos) const;
    // The address of the link at pos, or of the detected address there; the
    // returned string is overwritten by the next call.
    const FXString& linkUrlAt(FXint pos) const;
    // The bytes around pos whose whole style byte equals its own, as [start, end).
    void styleRunAt(FXint pos, FXint& start, FXint& end) const;
    FXString styleRunText(FXint pos) const;
    // The run's text when it begins "http://", else "".
    FXString bareUrlAt(FXint pos) const;
    bool isBareUrlChar(FXint pos) const;

    // Entries 1..31 take the widget's current text and background colours;
    // flags, links and lastStyleIndex stay.
    void resetStyleColours();
    // The widget's background changes from oldBack to newBack: entries that
    // showed the old background show the new one.
    void remapBackColour(FXColor oldBack, FXColor newBack);

    // Markup of the bytes [start, end) (end -1: to the end). Records a database change.
    FXString getMarkup(FXint start, FXint end = -1) const;
    // Turns text (markup of length bytes, below MT_MARKUP_LIMIT) into plain
    // text in place; styles (MT_MARKUP_LIMIT bytes, zeroed) receives a style
    // byte per plain byte and length the plain length. Indices are handed out
    // in this area's table, never taking one that the area's text uses; a
    // colour or link that finds no free index stays in the text as typed.
    void readMarkup(FXString& text, FXchar* styles, FXint& length);
    // Replaces the content with the text and styles of markup. Bytes that
    // start malformed UTF-8 are left out with their styles, and every byte of
    // a character takes the style of its first byte.
    void setMarkup(const FXString& markup);
    // Plain text of markup (shorter than MT_MARKUP_LIMIT) with its style bytes
    // in styles (MT_MARKUP_LIMIT bytes), for inserting into this area; bytes
    // that start malformed UTF-8 are dropped with their styles (their number
    // goes to malformed when given), and a character's bytes share one style.
    FXString parseMarkup(const FXchar* markup, FXchar* styles, FXint* malformed = nullptr);

protected:
    // The content: text and style bytes, contiguous, valid until the next change.
    virtual void contentView(const FXchar*& text, const FXuchar*& styles, FXint& length) const = 0;
    // The widget's current text and background colours.
    virtual FXColor contentTextColor() const = 0;
    virtual FXColor contentBackColor() const = 0;
    // setMarkup's result: the new content without notification; malformed
    // counts the bytes of malformed UTF-8 that were left out (the widget warns).
    virtual void replaceContent(const FXString& text, const FXString& styles, FXint malformed) = 0;

private:
    // Bit k set when index k is used by a byte of the content.
    FXuint indicesInUse() const;
    // Index whose entry stands for the colour of that kind (or the address), 0 when none.
    FXint findStyle(FXColor colour, bool back, const FXString* address) const;
    // A free index by the rule of searchUnused, 0 when used (bit k: index k taken) leaves none.
    FXint freeStyle(FXuint used, bool searchUnused) const;
    // Hands out an index that is not in used, or one standing for the same
    // value, and adds it to used; 0 when there is none.
    FXint handOut(FXuint& used, FXColor colour, bool back, const FXString* address, bool searchUnused);
    // readMarkup with the indices that count as taken given.
    void readMarkupWith(FXString& text, FXchar* styles, FXint& length, FXuint used);

    mutable FXString urlAtPos;  // the string linkUrlAt returns for a detected address
};

// Removes a first "<b>" ... "</b>" pair that holds only blanks and newlines, with them.
void dropBlankBoldPair(FXString& text);
