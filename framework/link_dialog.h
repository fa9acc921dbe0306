// The dialog in which the user gives a web link's visible name and its target
// when inserting or editing a link in a question or answer.
#pragma once
#include <fx.h>

struct fieldMenuIcons;

// The target as the dialog shows it: a leading "http://" is left out.
FXString linkTargetShown(const FXString& target);
// The target as typed, made an address: kept when it begins with "http://",
// "https://" or "file://" or is a drive path ("C:\..."), else led by "http://".
FXString linkTargetTyped(const FXString& typed);

class linkDialog : public FXDialogBox {
    FXDECLARE(linkDialog)
protected:
    FXTextField* nameField;    // the visible name; Enter moves on to the target
    FXTextField* targetField;  // the target without "http://"; Enter accepts when both are filled
    fieldMenuIcons* menuIcons; // the fields' pop-up menu pictures, owned

    linkDialog() : nameField(NULL), targetField(NULL), menuIcons(NULL) {}

private:
    linkDialog(const linkDialog&);
    linkDialog& operator=(const linkDialog&);

public:
    enum {
        ID_CLEAR_NAME = FXDialogBox::ID_LAST,  // the name's Clear button
        ID_CLEAR_TARGET,                       // the target's Clear button
        ID_NAME,                               // Enter and right clicks in the name field
        ID_TARGET,                             // Enter and right clicks in the target field
        ID_OK,                                 // OK, enabled while both fields are filled
        ID_LAST
    };

    linkDialog(FXWindow* owner, const FXString& name, const FXString& target);
    virtual ~linkDialog();
    // Gives the focus to the field to fill: the target when only the name is
    // given, else the name. A text field takes it only once it exists.
    virtual void create();

    // The link as accepted: the name as typed and the target made an address.
    void getLink(FXString& name, FXString& target) const;

    long onCmdClearName(FXObject*, FXSelector, void*);
    long onCmdClearTarget(FXObject*, FXSelector, void*);
    long onUpdClearName(FXObject*, FXSelector, void*);
    long onUpdClearTarget(FXObject*, FXSelector, void*);
    long onCmdName(FXObject*, FXSelector, void*);
    long onCmdTarget(FXObject*, FXSelector, void*);
    long onUpdOK(FXObject*, FXSelector, void*);
    long onFieldMenu(FXObject*, FXSelector, void*);
};
