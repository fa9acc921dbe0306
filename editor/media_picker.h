// The family of the media pickers (images of an item, sounds of an item,
// images of a category): a question row and an answer row, each with a path
// field, a Pick button opening a file dialog and a Clear button, and OK. They
// only choose paths; where a choice goes is the member's business. Every way
// of leaving a picker (OK, Enter, Escape, closing the window) applies both
// fields.
#pragma once
#include <fx.h>

struct fieldMenuIcons;

// The texts and the start folder that tell the members apart, English and
// Polish side by side.
struct pickerTexts {
    const char* title[2];          // the dialog's title
    const char* questionLabel[2];  // the rows' labels
    const char* answerLabel[2];
    const char* questionPick[2];   // the file dialogs' titles
    const char* answerPick[2];
    const char* patterns;          // the file dialogs' pattern list
    FXString* startFolder;         // the option: the folder to start in with an empty field, and the last one used
};

class mediaPicker : public FXDialogBox {
    FXDECLARE_ABSTRACT(mediaPicker)
protected:
    FXTextField* questionField = nullptr;  // the question's path; Enter accepts
    FXTextField* answerField = nullptr;    // the answer's path; Enter accepts
    fieldMenuIcons* menuIcons = nullptr;   // the fields' edit-menu pictures, owned
    const pickerTexts* texts = nullptr;    // this member's texts, static

    mediaPicker() {}
    mediaPicker(FXWindow* owner, const pickerTexts& texts, const FXString& question, const FXString& answer,
                bool noAnswer);

    // A file chosen with Pick, already in the field: applied at once.
    virtual void picked(bool answer, const FXString& path) = 0;
    // The field was emptied by Clear.
    virtual void cleared(bool answer) = 0;
    // Applies both fields as the dialog closes.
    virtual void apply() = 0;

private:
    mediaPicker(const mediaPicker&);
    mediaPicker& operator=(const mediaPicker&);

public:
    enum {
        ID_PICK_ANSWER = FXDialogBox::ID_LAST,
        ID_PICK_QUESTION,
        ID_CLEAR_QUESTION,
        ID_CLEAR_ANSWER,
        ID_LAST
    };

    virtual ~mediaPicker();
    virtual void create();

    // The fields' texts as they stand; read after the modal run.
    FXString questionText() const { return questionField->getText(); }
    FXString answerText() const { return answerField->getText(); }

    long onCmdPick(FXObject*, FXSelector, void*);
    long onCmdClear(FXObject*, FXSelector, void*);
    long onUpdClear(FXObject*, FXSelector, void*);
    long onCmdOK(FXObject*, FXSelector, void*);
    long onFieldMenu(FXObject*, FXSelector, void*);
};

// The image pickers' pattern list.
extern const char* const imagePatterns;
