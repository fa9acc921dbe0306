// The folder selector inside the database folder chooser: the folder tree
// with the chooser's own pictures for database folders, the folder field, the
// list of databases opened before, and the Open/Select, Create New and Cancel
// buttons, whose states follow the folder in the field.
#pragma once
#include <fx.h>

class TNDirSelector : public FXPacker {
    FXDECLARE(TNDirSelector)
protected:
    TNDirSelector() {}

private:
    TNDirSelector(const TNDirSelector&);
    TNDirSelector& operator=(const TNDirSelector&);

public:
    enum {
        ID_DIRNAME = FXPacker::ID_LAST,
        ID_DIRLIST,
        ID_HOME,
        ID_VISIT,
        ID_NEW_DIRECTORY,
        ID_CHORE_CURRENT,
        ID_CHORE_NEXT,
        ID_CHORE_CHILDREN,
        ID_PREVIOUS,
        ID_LAST
    };

    // openMode: the chooser opens or creates a database (else it picks one to
    // merge: no Create New, no New directory, the list stays untouched).
    TNDirSelector(FXComposite* p, bool openMode, FXObject* tgt = nullptr, FXSelector sel = 0, FXuint opts = 0,
                  FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
    virtual ~TNDirSelector();
    virtual void create();
    virtual void detach();
    virtual void destroy();

    // Navigation and the folder field.
    long onCmdName(FXObject*, FXSelector, void*);
    long onCmdHome(FXObject*, FXSelector, void*);
    long onCmdVisit(FXObject*, FXSelector, void*);
    long onCmdNew(FXObject*, FXSelector, void*);
    long onUpdNew(FXObject*, FXSelector, void*);
    // The tree's notifications.
    long onOpened(FXObject*, FXSelector, void*);
    long onClicked(FXObject*, FXSelector, void*);
    long onDoubleClicked(FXObject*, FXSelector, void*);
    long onExpanded(FXObject*, FXSelector, void*);
    long onPopupMenu(FXObject*, FXSelector, void*);
    // Folder checks in idle time, one tree item per chore.
    long onChoreCurrent(FXObject*, FXSelector, void*);
    long onChoreNext(FXObject*, FXSelector, void*);
    long onChoreChildren(FXObject*, FXSelector, void*);
    // The previously-opened block.
    long onUpdPrevious(FXObject*, FXSelector, void*);

    void setDirectory(const FXString& path);
    FXString getDirectory() const;
    FXDirList* dirList() const { return dirbox; }
    FXTextField* nameField() const { return dirname; }
    FXButton* acceptButton() const { return accept; }
    FXButton* createNewButton() const { return createnew; }
    FXButton* cancelButton() const { return cancel; }
    // The row of one previously-opened entry (0-2: the 2nd to 4th newest).
    FXButton* previousEntry(int i) const { return previous[i]; }
    FXWindow* previousBlock() const { return previousFrame; }
    // Appends a folder to the previously-opened list (newest first).
    void rememberFolder(const FXString& path);
    // A tree item is going away: drop the pending check that would read it.
    void forgetItem(FXTreeItem* item);

private:
    void checkFolderItem(FXTreeItem* item);
    void setItemIcons(FXTreeItem* item, FXIcon* icon);
    void scheduleCheck(FXSelector chore, FXTreeItem* item);

    FXDirList* dirbox = nullptr;             // the folder tree
    FXTextField* dirname = nullptr;          // the folder field
    FXButton* accept = nullptr;              // "&Open" or "&Select"
    FXButton* createnew = nullptr;           // "Crea&te New"; hidden when not openMode
    FXButton* cancel = nullptr;              // "&Cancel"
    FXRecentFiles mrufiles;                  // the databases chosen before, newest first
    FXHorizontalFrame* previousFrame = nullptr;  // the "Previously opened:" block
    FXButton* previous[3] = {};              // its entries: the 2nd, 3rd and 4th newest
    FXString previousPaths[3];               // the paths they stand for
    bool previousHidden = false;             // the block has been hidden for good
    bool openMode = true;                    // opening or creating, not merging
    FXIcon* homeicon = nullptr;              // ours: the popup menu's pictures
    FXIcon* newicon = nullptr;
    FXIcon* dbicon = nullptr;                // ours: a folder holding a database
    FXIcon* curdbicon = nullptr;             // ours: the open database's folder
    FXIcon* badicon = nullptr;               // ours: a folder that cannot be read
    FXTreeItem* pendingNext = nullptr;       // the item the pending next-sibling check reads
    FXTreeItem* pendingChildren = nullptr;   // the item the pending first-child check reads
};
