// The item image views beside the question and the answer. Their right-click
// menu changes or removes the image and sets where images stand beside the
// text; image files and image addresses can be dropped on them.
#pragma once
#include <fx.h>

class imageViewer : public FXImageView {
    FXDECLARE(imageViewer)
protected:
    imageViewer() {}

private:
    imageViewer(const imageViewer&);
    imageViewer& operator=(const imageViewer&);

public:
    enum {
        ID_POSITION = FXImageView::ID_LAST,  // the position entries changed position
        ID_LAST
    };

    // position: 1 top, 2 middle, 3 bottom. tgt is the main window: it gets
    // the menu's commands, the position and the drops.
    imageViewer(FXComposite* p, int position, bool isQuestion, FXObject* tgt = NULL, FXSelector sel = 0,
                FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
    virtual ~imageViewer();
    virtual bool canFocus() const;

    // Called by the main window when the view reports a right-button release:
    // pops the menu up at the pointer unless the pointer moved.
    using FXImageView::onRightBtnRelease;
    long onRightBtnRelease(FXEvent* event);

    long onCmdPosition(FXObject*, FXSelector, void*);
    // Drag and drop.
    long onDNDEnter(FXObject*, FXSelector, void*);
    long onDNDLeave(FXObject*, FXSelector, void*);
    long onDNDRequest(FXObject*, FXSelector, void*);
    long onDNDMotion(FXObject*, FXSelector, void*);
    long onDNDDrop(FXObject*, FXSelector, void*);

    FXMenuPane* popupMenu = nullptr;     // Change, Remove, and the position cascade
    FXMenuPane* positionMenu = nullptr;  // Top, Middle, Bottom
    bool isQuestion = false;             // the question's view, else the answer's
    int position = 2;                    // 1 top, 2 middle, 3 bottom

private:
    FXDataTarget* positionTarget = nullptr;  // binds the position entries to position
    FXIcon* changeIcon = nullptr;            // the menu's pictures, ours
    FXIcon* positionIcon = nullptr;
    FXIcon* removeIcon = nullptr;
};
