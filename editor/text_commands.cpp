// Undo steps of the rich-text areas: typed, deleted and replaced text, and a
// style change over a range.
#include "editor/text_commands.h"

#include <algorithm>
#include <cstring>

#include "editor/mytext.h"
#include "framework/language.h"

namespace {

// The undo list is trimmed back to this many counted bytes once it passes
// twice as many.
const FXuint undoTrimSize = 500000;

// pos and n cut to the area's current text.
void fitToText(const FXText* area, int& pos, int& n) {
    int len = area->getLength();
    // pos is cut first because the limit for n depends on it. In a text of 10 bytes, pos 8 with n
    // 5 becomes 8 and 2, and pos 12 becomes 10 with n 0.
    pos = std::clamp(pos, 0, len);
    n = std::clamp(n, 0, len - pos);
}

}  // namespace

FXIMPLEMENT_ABSTRACT(myTextCommand, FXCommand, nullptr, 0)
FXIMPLEMENT(myTextInsert, myTextCommand, nullptr, 0)
FXIMPLEMENT(myTextDelete, myTextCommand, nullptr, 0)
FXIMPLEMENT(myTextReplace, myTextCommand, nullptr, 0)
FXIMPLEMENT(myTextChangeAttribute, myTextCommand, nullptr, 0)

myTextCommand::myTextCommand(myText* a, int s, int p, int nd, int ni)
    : area(a), style(s), pos(p), ndel(nd), nins(ni) {}

// A step fills either buffer or deltas; the other stays null, which delete[] accepts.
myTextCommand::~myTextCommand() {
    delete[] buffer;
    delete[] deltas;
}

// With n 0 the source is not read.
void myTextCommand::keep(const char* bytes, int offset, int n) {
    if (n > 0) memcpy(buffer + offset, bytes, size_t(n));
}

void myTextCommand::moveCursor(int p) const {
    area->setCursorPos(p, FALSE);
    // The position is read back from the area, so the view follows where the cursor really ended
    // up.
    area->makePositionVisible(area->getCursorPos());
}

// Inserted bytes and style deltas are not counted: replacing 100 bytes with 5 counts 136, and an
// insertion counts 36 whatever its length.
FXuint myTextCommand::size() const {
    return FXuint(ndel) + 36;
}

myTextInsert::myTextInsert(myText* a, int s, int p, int ni, const char* ins) : myTextCommand(a, s, p, 0, ni) {
    // The buffer is not terminated; nins alone tells its length. The extra byte keeps the
    // allocation non-empty.
    buffer = new char[size_t(ni) + 1];
    keep(ins, 0, ni);
}

// Removes nins bytes at pos without comparing them with buffer, so it relies on the undo list
// running steps in strict reverse order.
void myTextInsert::undo() {
    int p = pos, n = nins;
    fitToText(area, p, n);
    area->removeText(p, n, TRUE);
    moveCursor(p);
}

void myTextInsert::redo() {
    // Nothing is removed here, so n is 0 and only the position is fitted.
    int p = pos, n = 0;
    fitToText(area, p, n);
    area->insertStyledText(p, buffer, nins, style, TRUE);
    moveCursor(p + nins);
}

FXString myTextInsert::undoName() const {
    return langText("Undo typing", "Cofnij wpisanie");
}

FXString myTextInsert::redoName() const {
    return langText("Redo typing", "Ponów wpisanie");
}

myTextDelete::myTextDelete(myText* a, int p, int nd, const char* del) : myTextCommand(a, 0, p, nd, 0) {
    buffer = new char[size_t(nd) + 1];
    keep(del, 0, nd);
}

void myTextDelete::undo() {
    int p = pos, n = 0;
    fitToText(area, p, n);
    area->insertText(p, buffer, ndel, TRUE);
    moveCursor(p + ndel);
}

void myTextDelete::redo() {
    int p = pos, n = ndel;
    fitToText(area, p, n);
    area->removeText(p, n, TRUE);
    moveCursor(p);
}

FXString myTextDelete::undoName() const {
    return langText("Undo deletion", "Cofnij usunięcie");
}

FXString myTextDelete::redoName() const {
    return langText("Redo deletion", "Ponów usunięcie");
}

myTextReplace::myTextReplace(myText* a, int s, int p, int nd, int ni, const char* del, const char* ins)
    : myTextCommand(a, s, p, nd, ni) {
    // One buffer holds both texts, the deleted one first. Replacing "cat" with "horse" stores
    // "cathorse" with ndel 3 and nins 5, so undo reads from the start and redo from buffer + 3.
    buffer = new char[size_t(nd) + size_t(ni) + 1];
    keep(del, 0, nd);
    keep(ins, nd, ni);
}

void myTextReplace::undo() {
    int p = pos, n = nins;
    fitToText(area, p, n);
    area->replaceText(p, n, buffer, ndel, TRUE);
    moveCursor(p + ndel);
}

void myTextReplace::redo() {
    int p = pos, n = ndel;
    fitToText(area, p, n);
    area->replaceStyledText(p, n, buffer + ndel, nins, style, TRUE);
    moveCursor(p + nins);
}

FXString myTextReplace::undoName() const {
    return langText("Undo replacement", "Cofnij zastąpienie");
}

FXString myTextReplace::redoName() const {
    return langText("Redo replacement", "Ponów zastąpienie");
}

// The end of the range travels in nins, so apply must subtract pos to get a length.
myTextChangeAttribute::myTextChangeAttribute(myText* a, short* d, int start, int end)
    : myTextCommand(a, 0, start, 0, end) {
    deltas = d;
}

// Working with differences needs one array for both directions. A byte changed from 0x83 to 0x03
// has delta 128: undo computes 3 + 128 = 0x83, and redo 131 - 128 = 0x03. The cursor is left where
// it is.
void myTextChangeAttribute::apply(int sign) {
    int p = pos, n = nins - pos;
    fitToText(area, p, n);
    if (n <= 0) return;
    FXString bytes;
    // The string must have its full length before extractStyle writes into it.
    bytes.length(n);
    area->extractStyle(&bytes[0], p, n);
    for (int i = 0; i < n; i++) bytes[i] = FXchar(FXuchar(bytes[i]) + sign * deltas[p - pos + i]);
    area->changeStyle(p, bytes.text(), n);
}

void myTextChangeAttribute::undo() {
    apply(+1);
}

void myTextChangeAttribute::redo() {
    apply(-1);
}

FXString myTextChangeAttribute::undoName() const {
    return langText("Undo style change", "Cofnij zmianę stylu");
}

FXString myTextChangeAttribute::redoName() const {
    return langText("Redo style change", "Ponów zmianę stylu");
}

// Takes ownership of step in either case, so the caller must not touch it afterwards.
void recordUndoStep(myText* area, myTextCommand* step) {
    FXUndoList& list = area->undoList;
    if (list.busy()) {
        delete step;
        return;
    }
    // The first flag is false because the text already holds the change; running the step would
    // apply it twice.
    list.add(step, false, true);
    // Trimming to half the threshold leaves room for many more steps before the next trim.
    if (list.size() > 2 * undoTrimSize) list.trimSize(undoTrimSize);
}

// Each step copies the bytes it needs, since the deleted bytes in change last only for the
// notification. The busy test comes first so that no step is built during undo or redo. Other
// selector types record nothing.
void recordTextChange(myText* area, FXSelector type, const myTextChange* change) {
    if (area->undoList.busy() || (change->ndel == 0 && change->nins == 0)) return;
    switch (type) {
    case SEL_INSERTED:
        recordUndoStep(area, new myTextInsert(area, change->style, change->pos, change->nins, change->ins));
        break;
    case SEL_DELETED:
        recordUndoStep(area, new myTextDelete(area, change->pos, change->ndel, change->del));
        break;
    case SEL_REPLACED:
        recordUndoStep(area, new myTextReplace(area, change->style, change->pos, change->ndel, change->nins,
                                               change->del, change->ins));
        break;
    }
}
