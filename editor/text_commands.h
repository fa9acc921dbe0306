// Undo steps of the rich-text areas: typed, deleted and replaced text, and a
// style change over a range. The area's own change notices make the text steps
// (recordTextChange); its style commands make the style steps.
#pragma once
#include <fx.h>

class myText;
struct myTextChange;

// A step that changes one area. Its undo and redo go through the area's
// notifying operations, so the owner hears of the change while the undo list
// is busy (and records nothing). A step whose range no longer fits the text is
// cut to the text, never handed to the toolkit out of range.
class myTextCommand : public FXCommand {
    FXDECLARE_ABSTRACT(myTextCommand)
protected:
    myText* area = nullptr;  // the area the step acts on (not owned)
    char* buffer = nullptr;  // owned: inserted bytes, deleted bytes, or deleted then inserted bytes
    short* deltas = nullptr; // owned: old minus new style byte per byte of the range (style steps)
    int style = 0;           // style byte of the inserted bytes
    int pos = 0;             // byte position (style steps: start of the range)
    int ndel = 0;            // bytes deleted (0 for insertions and style steps)
    int nins = 0;            // bytes inserted (style steps: end of the range, exclusive)

    myTextCommand() {}
    myTextCommand(myText* area, int style, int pos, int ndel, int nins);
    // Copies n bytes of bytes into buffer at offset.
    void keep(const char* bytes, int offset, int n);
    // Moves the area's cursor to p without notice and scrolls it into view.
    void moveCursor(int p) const;

public:
    // Deleted bytes plus 36: what the undo list's trim counts.
    FXuint size() const override;
    ~myTextCommand() override;

private:
    myTextCommand(const myTextCommand&);
    myTextCommand& operator=(const myTextCommand&);
};

// Text typed or otherwise inserted: undo removes it, redo inserts it again
// with its style.
class myTextInsert : public myTextCommand {
    FXDECLARE(myTextInsert)
protected:
    myTextInsert() {}

public:
    myTextInsert(myText* area, int style, int pos, int nins, const char* ins);
    void undo() override;
    void redo() override;
    FXString undoName() const override;
    FXString redoName() const override;
};

// Text deleted: undo inserts it again without a style, redo removes it.
class myTextDelete : public myTextCommand {
    FXDECLARE(myTextDelete)
protected:
    myTextDelete() {}

public:
    myTextDelete(myText* area, int pos, int ndel, const char* del);
    void undo() override;
    void redo() override;
    FXString undoName() const override;
    FXString redoName() const override;
};

// Text replaced: undo puts the old bytes back without a style, redo the new
// ones with their style.
class myTextReplace : public myTextCommand {
    FXDECLARE(myTextReplace)
protected:
    myTextReplace() {}

public:
    myTextReplace(myText* area, int style, int pos, int ndel, int nins, const char* del, const char* ins);
    void undo() override;
    void redo() override;
    FXString undoName() const override;
    FXString redoName() const override;
};

// Style bytes of [start, end) changed: undo adds each byte's delta, redo
// subtracts it (bytes wrap at 8 bits), whatever bytes now lie in the range.
class myTextChangeAttribute : public myTextCommand {
    FXDECLARE(myTextChangeAttribute)
protected:
    myTextChangeAttribute() {}
    // Adds sign * delta to every style byte of the range.
    void apply(int sign);

public:
    // Takes over deltas, an array of end - start values allocated with new[].
    myTextChangeAttribute(myText* area, short* deltas, int start, int end);
    void undo() override;
    void redo() override;
    FXString undoName() const override;
    FXString redoName() const override;
};

// Adds step to area's undo list without running it. While the list is busy
// undoing or redoing, the step is dropped instead (the toolkit forbids adding
// then). A list grown past 1,000,000 counted bytes is trimmed to 500,000.
void recordUndoStep(myText* area, myTextCommand* step);

// Records the undo step for one of area's change notices: SEL_INSERTED,
// SEL_DELETED or SEL_REPLACED (the selector's type) with its change record.
// Nothing is recorded while the list is busy, nor for a change of no bytes.
void recordTextChange(myText* area, FXSelector type, const myTextChange* change);
