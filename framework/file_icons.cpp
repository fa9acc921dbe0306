// File-list icons. The toolkit's file and folder lists ask their association
// dictionary for each entry's icons; the program's dictionary answers with its
// own small icons and leaves the large ones to the toolkit. Executable image
// and audio files are shown as documents with the media icon: the dictionary
// is asked about them as executables and answers as for any media file, whose
// large icon is the list's document icon. The previews of "Preview images"
// are made off the event loop, read through the program's image checks.
#include "framework/file_icons.h"
#include "framework/button_row.h"
#include "framework/image_previews.h"
#include "framework/path_utils.h"
#include "framework/text_utils.h"
#include "framework/toolkit_behaviour.h"
#include <cctype>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

FXIMPLEMENT(myFileDialog, FXFileDialog, NULL, 0)
FXIMPLEMENT(myDirDialog, FXDirDialog, NULL, 0)

const char* folderIconXpm[] = {
    "16 16 4 1",
    "  c None",
    ". c #5A4A10",
    "d c #D4AC3A",
    "y c #F2D46A",
    "                ",
    "                ",
    "                ",
    " ......         ",
    " .yyyy.         ",
    " .............. ",
    " .dddddddddddd. ",
    " .yyyyyyyyyyyy. ",
    " .yyyyyyyyyyyy. ",
    " .yyyyyyyyyyyy. ",
    " .yyyyyyyyyyyy. ",
    " .yyyyyyyyyyyy. ",
    " .yyyyyyyyyyyy. ",
    " .............. ",
    "                ",
    "                "};

namespace {

const char* documentIcon[] = {
    "16 16 4 1",
    "  c None",
    ". c #404040",
    "g c #A0A0A0",
    "w c #FFFFFF",
    "                ",
    "  .........     ",
    "  .wwwwwww..    ",
    "  .wwwwwww.w.   ",
    "  .wwwwwww....  ",
    "  .wwwwwwwwww.  ",
    "  .wgggggggww.  ",
    "  .wwwwwwwwww.  ",
    "  .wgggggggww.  ",
    "  .wwwwwwwwww.  ",
    "  .wgggggggww.  ",
    "  .wwwwwwwwww.  ",
    "  .wgggggggww.  ",
    "  .wwwwwwwwww.  ",
    "  ............  ",
    "                "};
const char* applicationIcon[] = {
    "16 16 5 1",
    "  c None",
    ". c #303030",
    "b c #2050A0",
    "g c #909090",
    "w c #F0F0F0",
    "                ",
    "                ",
    " .............. ",
    " .bbbbbbbbbbwb. ",
    " .bbbbbbbbbbbb. ",
    " .wwwwwwwwwwww. ",
    " .wwwwwwwwwwww. ",
    " .wwggggggwwww. ",
    " .wwwwwwwwwwww. ",
    " .wwggggggwwww. ",
    " .wwwwwwwwwwww. ",
    " .wwggggggwwww. ",
    " .wwwwwwwwwwww. ",
    " .............. ",
    "                ",
    "                "};
const char* imageIcon[] = {
    "16 16 6 1",
    "  c None",
    ". c #404040",
    "m c #3C8C3C",
    "s c #9CC8F0",
    "u c #F0C020",
    "w c #FFFFFF",
    "                ",
    "  .........     ",
    "  .wwwwwww..    ",
    "  .wwwwwww.w.   ",
    "  .wwwwwww....  ",
    "  .wwwwwwwwww.  ",
    "  .wssssssssw.  ",
    "  .wsssssuusw.  ",
    "  .wssssssusw.  ",
    "  .wssssssssw.  ",
    "  .wsssmsssmw.  ",
    "  .wssmmmsmmw.  ",
    "  .wsmmmmmmmw.  ",
    "  .wwwwwwwwww.  ",
    "  ............  ",
    "                "};
const char* audioIcon[] = {
    "16 16 4 1",
    "  c None",
    ". c #404040",
    "k c #602080",
    "w c #FFFFFF",
    "                ",
    "  .........     ",
    "  .wwwwwww..    ",
    "  .wwwwwww.w.   ",
    "  .wwwwwww....  ",
    "  .wwwwwwkkww.  ",
    "  .wwwwwwkwkw.  ",
    "  .wwwwwwkwww.  ",
    "  .wwwwwwkwww.  ",
    "  .wwwwwwkwww.  ",
    "  .wwwkkkkwww.  ",
    "  .wwwkkkwwww.  ",
    "  .wwwwkwwwww.  ",
    "  .wwwwwwwwww.  ",
    "  ............  ",
    "                "};

// Where a file list's previews come from ("Preview images"): the list asks
// for one of every entry it lists, on the event loop. The previews are made
// on the helper thread of image_previews, read through the checks that
// every image the program shows goes through; the list keeps its entries'
// plain icons until they are made, and each then takes its preview's icon.
// An image declaring more than the limits allow, a file of a type the
// program does not read, a pipe or a folder give none, having cost their
// headers alone, and the entry keeps its plain icon.
class checkedIconSource : public FXIconSource {
    FXDECLARE(checkedIconSource)
public:
    // list: the file list whose previews these are; null for a folder list,
    // which asks for none.
    checkedIconSource(FXApp* app, FXFileList* list)
        : FXIconSource(app),
          list(list),
          made(list ? new FXGUISignal(app, this, ID_PREVIEWS_MADE) : nullptr),
          asker(list ? previewAskerStart(made) : 0) {}
    // The helper never signals once the asker has ended.
    ~checkedIconSource() {
        previewAskerEnd(asker);
        delete made;
    }

    // The preview of the file, no side over size pixels, when it is made
    // already; null for none as yet.
    FXIcon* loadScaledIconFile(const FXString& filename, FXint size, FXint, const FXString&) const override {
        previewImage preview;
        if (!list || findPreview(asker, filename, size, preview) != PREVIEW_MADE) return nullptr;
        FXIcon* icon = new FXIcon(app, nullptr, 0, IMAGE_OWNED, preview.width, preview.height);
        memcpy(icon->getData(), preview.pixels.data(), sizeof(FXColor) * preview.pixels.size());
        return icon;
    }

    enum { ID_PREVIEWS_MADE = 1 };
    // The helper has made previews: the entries of the list's folder that
    // are still listed take theirs.
    long onPreviewsMade(FXObject*, FXSelector, void*) {
        const FXString folder = list->showImages() ? folderName(list->getDirectory()) : FXString();
        const std::vector<FXString> paths = previewsMade(asker, folder);
        if (folder.empty() || paths.empty()) return 1;
        std::unordered_map<std::string, FXint> listed;
        for (FXint i = 0; i < list->getNumItems(); i++) listed.emplace(list->getItemFilename(i).text(), i);
        for (const FXString& path : paths) {
            auto entry = listed.find(FXPath::name(path).text());
            if (folderName(FXPath::directory(path)) != folder || entry == listed.end()) continue;
            FXIcon* icon = loadScaledIconFile(path, list->getImageSize(), 0, FXString::null);
            if (!icon) continue;
            if (list->id()) icon->create();
            list->setItemBigIcon(entry->second, icon, TRUE);
        }
        return 1;
    }

private:
    checkedIconSource() : list(nullptr), made(nullptr), asker(0) {}
    checkedIconSource(const checkedIconSource&);
    checkedIconSource& operator=(const checkedIconSource&);

    FXFileList* list;           // the list the previews are for, which owns this source; null for none
    FXGUISignal* made;          // the helper's signal that previews were made; null without a list
    previewAsker asker;         // this source as it asks for previews; 0 without a list
};

FXDEFMAP(checkedIconSource) checkedIconSourceMap[] = {
    FXMAPFUNC(SEL_IO_READ, checkedIconSource::ID_PREVIEWS_MADE, checkedIconSource::onPreviewsMade),
};
FXIMPLEMENT(checkedIconSource, FXIconSource, checkedIconSourceMap, ARRAYNUMBER(checkedIconSourceMap))

// The answers of one list: one association record per kind of entry, each
// holding only its small icon, so the list keeps its own large icons; its
// previews come through the checks.
class programFileDict : public FXFileDict {
public:
    // bigDocument: the list's large document icon, which media files show
    // also when they are executable; null where the list shows none.
    // previews: the file list whose previews the dictionary's icon source
    // makes; null for a folder list.
    programFileDict(FXApp* app, FXIcon* bigDocument, FXFileList* previews)
        : FXFileDict(app),
          folderIcon_(app, folderIconXpm),
          documentIcon_(app, documentIcon),
          applicationIcon_(app, applicationIcon),
          imageIcon_(app, imageIcon),
          audioIcon_(app, audioIcon) {
        init(folder, &folderIcon_);
        init(document, &documentIcon_);
        init(application, &applicationIcon_);
        init(image, &imageIcon_);
        init(audio, &audioIcon_);
        image.bigicon = image.bigiconopen = bigDocument;
        audio.bigicon = audio.bigiconopen = bigDocument;
        FXIconDict* icons = getIconDict();
        delete icons->getIconSource();
        icons->setIconSource(new checkedIconSource(app, previews));
    }

    FXFileAssoc* findFileBinding(const FXchar* pathname) override { return media(pathname, &document); }
    FXFileAssoc* findExecBinding(const FXchar* pathname) override { return media(pathname, &application); }
    FXFileAssoc* findDirBinding(const FXchar*) override { return &folder; }

private:
    static void init(FXFileAssoc& record, FXIcon* mini) {
        record.bigicon = record.bigiconopen = nullptr;
        record.miniicon = record.miniiconopen = mini;
        record.dragtype = 0;
        record.flags = 0;
    }
    FXFileAssoc* media(const FXchar* pathname, FXFileAssoc* otherwise) {
        switch (fileIconKindOf(FXPath::name(pathname).text())) {
            case FILE_ICON_IMAGE:
                return &image;
            case FILE_ICON_AUDIO:
                return &audio;
            default:
                return otherwise;
        }
    }

    FXXPMIcon folderIcon_, documentIcon_, applicationIcon_, imageIcon_, audioIcon_;  // the five small icons
    FXFileAssoc folder, document, application, image, audio;                         // their records
};

}  // namespace

namespace {

// The file list keeps its large document icon to itself; a pointer to the
// member, taken where it may be, reads it from any file list.
struct fileListIcons : FXFileList {
    static FXIcon* bigDocument(FXFileList* list) {
        FXIcon* FXFileList::*icon = &fileListIcons::big_doc;
        return list->*icon;
    }
};

FXIcon* bigDocumentIcon(FXFileList* list) {
    return fileListIcons::bigDocument(list);
}
FXIcon* bigDocumentIcon(FXDirList*) {
    return nullptr;
}

// The file list that shows previews: a folder list shows none.
FXFileList* previewingList(FXFileList* list) {
    return list;
}
FXFileList* previewingList(FXDirList*) {
    return nullptr;
}

// Every window below `window` that is one of the classes.
template <class Kind>
void collect(FXWindow* window, std::vector<Kind*>& found) {
    for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (child->isMemberOf(FXMETACLASS(Kind))) found.push_back(static_cast<Kind*>(child));
        collect(child, found);
    }
}

// The dictionaries that the lists of a dialog own, replaced by the
// program's; `users` are the dialog's windows that may share one of them (the
// file selector's folder box shares its list's). A list deletes the
// dictionary it holds when it goes, but not one that a new one replaces.
template <class List, class User>
void replaceDictionaries(const std::vector<List*>& lists, const std::vector<User*>& users) {
    for (List* list : lists) {
        FXFileDict* stock = list->getAssociations();
        FXFileDict* own = new programFileDict(list->getApp(), bigDocumentIcon(list), previewingList(list));
        list->setAssociations(own);
        for (User* user : users)
            if (user->getAssociations() == stock) user->setAssociations(own);
        delete stock;
    }
}

}  // namespace

void useProgramFileIcons(FXWindow* dialog) {
    std::vector<FXFileList*> fileLists;
    std::vector<FXDirList*> dirLists;
    std::vector<FXDirBox*> dirBoxes;
    collect(dialog, fileLists);
    collect(dialog, dirLists);
    collect(dialog, dirBoxes);
    replaceDictionaries(fileLists, dirBoxes);
    replaceDictionaries(dirLists, dirBoxes);
}

fileIconKind fileIconKindOf(const char* name) {
    const char* dot = strrchr(name, '.');
    if (!dot) return FILE_ICON_DOCUMENT;
    std::string ext;
    for (const char* c = dot + 1; *c; c++) ext += static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    for (const char* exact : {"bmp", "gif", "jpg", "png"})
        if (ext == exact) return FILE_ICON_IMAGE;
    for (const char* prefix : {"jpe", "tif"})
        if (startsWith(ext.c_str(), prefix)) return FILE_ICON_IMAGE;
    for (const char* exact : {"aac", "asf", "au", "ogg", "snd", "vqf", "wav", "wma"})
        if (ext == exact) return FILE_ICON_AUDIO;
    for (const char* prefix : {"aif", "mid", "mp"})
        if (startsWith(ext.c_str(), prefix)) return FILE_ICON_AUDIO;
    return FILE_ICON_DOCUMENT;
}

myFileDialog::myFileDialog(FXWindow* owner, const FXString& name, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXFileDialog(owner, name, opts, x, y, w, h) {
    useProgramFileIcons(this);
    hotKeys.takeOver(this);
}

myDirDialog::myDirDialog(FXWindow* owner, const FXString& name, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXDirDialog(owner, name, opts, x, y, w, h) {
    useProgramFileIcons(this);
    if (buttonRowsReversed(getApp())) reverseChildren(dirbox->acceptButton()->getParent());
    hotKeys.takeOver(this);
}
