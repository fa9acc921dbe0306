// Images and sounds of the shown item and of its category: choosing them,
// copying them into the database folder or downloading them, showing,
// changing and removing images, the stale image offer, and playing sounds.
#include "mainwin/vd_window.h"
#include "collection/knowledge_manager.h"
#include "editor/cat_img_dialog.h"
#include "editor/cat_img_viewer.h"
#include "editor/image_viewer.h"
#include "editor/img_delete_dialog.h"
#include "editor/img_dialog.h"
#include "editor/snd_dialog.h"
#include "engine/categories.h"
#include "engine/file_io.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "engine/replacing_file.h"
#include "framework/app.h"
#include "framework/file_icons.h"
#include "framework/language.h"
#include "framework/media_files.h"
#include "framework/media_paths.h"
#include "framework/media_usage.h"
#include "framework/message_box.h"
#include "framework/path_utils.h"
#include "framework/text_utils.h"
#include "netclient/http_get.h"
#include "settingsdlg/settings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// ---------------------------------------------------------------------------
// Copying into the database folder

// The folder an option names, made when missing; false when it neither
// exists nor can be made.
static bool mediaFolderReady(const FXString& folder) {
    if (FXStat::isDirectory(folder)) return true;
    make_dirs(folder.text());
    return FXStat::isDirectory(folder);
}

// The copy of a file in folder: an equal file there already, or a new copy
// under a free name (a name another program takes meanwhile is left to it).
// The copy takes its name only once whole, so one cut off, even by a kill,
// leaves no part of a file that the next copy would pass by for a numbered
// name. Empty when it cannot be made. The file is opened once, and only
// when regular (a pipe of its name would keep the window waiting): the file
// compared with those in the folder is the file copied.
static FXString copyInto(const FXString& folder, const FXString& path) {
    const int fd = open_regular_file(path.text());
    if (fd < 0) return FXString();
    FXString copy;
    for (int tries = 0; tries < 100; tries++) {
        bool there = false;
        FXString target = mediaCopyTarget(folder, path, fd, &there);
        const int error = target.empty() || there ? 0 : copy_whole_file(fd, target.text(), false);
        if (!error) copy = target;
        if (error != EEXIST) break;
    }
    close(fd);
    return copy;
}

void vd_window::copySoundIntoDatabase(FXString& path) {
    if (theApp->sounds_handling != 0) return;
    FXString folder = mediaFolder(theApp->snds_from_internet_path);
    if (insideMediaFolder(path, path_to_data_dir)) return;
    if (!mediaFolderReady(folder)) {
        myMessageBox::warning(this, MBOX_OK, langText("Problem With Copying Sound", "Problem ze skopiowaniem dźwięku"),
                              langText("Seems that directory for saving sounds, that is set in settings, doesn't "
                                       "exist and cannot be created.\nDirectory path: %s",
                                       "Wygląda na to, że katalog do zapisu dźwięków, który jest ustawiony w "
                                       "opcjach, nie istnieje i nie może być stworzony.\nUstawiony katalog: %s"),
                              folder.text());
        return;
    }
    FXString copy = copyInto(folder, path);
    if (!copy.empty()) path = copy;
}

void vd_window::setQuestionSound(const FXString& path) {
    FXString chosen = path;
    if (!chosen.empty()) copySoundIntoDatabase(chosen);
    questionSound = chosen;
}

void vd_window::setAnswerSound(const FXString& path) {
    FXString chosen = path;
    if (!chosen.empty()) copySoundIntoDatabase(chosen);
    answerSound = chosen;
}

void vd_window::setPickedSound(bool answer, const FXString& path) {
    (answer ? answerSound : questionSound) = path;
}

// ---------------------------------------------------------------------------
// Sounds

void vd_window::takeSoundTag(FXString& text, FXString& sound) {
    FXint start = text.find("<snd>");
    FXint end = start < 0 ? -1 : text.find("</snd>", start + 5);
    if (end < 0) {
        sound = FXString();
        return;
    }
    sound = text.mid(start + 5, end - start - 5);
    toAbsoluteMediaPath(sound);
    if (!searchResults && !openKnowledgeManager) theApp->playSound(sound);
    text.erase(start, end + 6 - start);
}

long vd_window::onCmdPlaySound(FXObject*, FXSelector sel, void*) {
    theApp->playSound(FXSELID(sel) == ID_PLAY_QUESTION_SOUND ? questionSound : answerSound);
    return 1;
}

long vd_window::onUpdPlaySound(FXObject* sender, FXSelector sel, void*) {
    bool question = FXSELID(sel) == ID_PLAY_QUESTION_SOUND;
    FXWindow* button = static_cast<FXWindow*>(sender);
    bool wanted = !(question ? questionSound : answerSound).empty();
    if (wanted == bool(button->shown())) return 1;
    if (wanted)
        button->show();
    else
        button->hide();
    button->getParent()->recalc();
    return 1;
}

// The answer row of the pickers is closed while a reviewed item's answer is hidden.
static bool answerHidden(const vd_window* w) {
    return (screenMode == SCREEN_REVIEW || screenMode == SCREEN_NEW || screenMode == SCREEN_FORCE) && !w->answerShown;
}

long vd_window::onCmdSounds(FXObject*, FXSelector, void*) {
    if (theApp->sound_app_path.empty()) {
        myMessageBox::information(this, MBOX_OK,
                                  langText("Set Sounds Handling Application", "Ustaw aplikację obsługującą dźwięki"),
                                  "%s",
                                  langText("Before you can use sounds, you need to set up an application that will "
                                           "handle sound files.",
                                           "Aby używać dźwięków, należy wpierw ustawić aplikację, która będzie "
                                           "obsługiwała pliki dźwiękowe."));
        runSettingsDialog(this, PAGE_MULTIMEDIA);
        padGradeButtons();
        questionArea->setFocus();
    }
    sndDialog dialog(this, questionSound, answerSound, answerHidden(this));
    dialog.execute();
    return 1;
}

long vd_window::onCmdDropSound(FXObject* sender, FXSelector, void* ptr) {
    const FXString& path = *static_cast<FXString*>(ptr);
    if (sender == questionArea)
        setQuestionSound(path);
    else if (sender == answerArea)
        setAnswerSound(path);
    return 1;
}

long vd_window::onDefaultSoundPlayer(FXObject*, FXSelector, void*) {
    FILE* f = fopen("/usr/bin/afplay", "re");
    if (!f) return 1;
    fclose(f);
    theApp->sound_app_path = "/usr/bin/afplay";
    return 1;
}

// ---------------------------------------------------------------------------
// Downloading images

FXString httpErrorText(int code, const char* path) {
    FXString text;
    switch (code) {
    case 1:
    case 2:
    case 4: text = langText("Bad URL.", "Zły adres (URL)."); break;
    case 3: text = langText("Too long URL.", "Za długi adres (URL)."); break;
    case 5: text = langText("Cannot resolve domain name.", "Zły adres domeny."); break;
    case 6: text = langText("Cannot connect to the server.", "Nie można połączyć się z serwerem."); break;
    case 7:
    case 8:
    case 9:
    case 11:
    case 12:
    case 13: text = langText("Connection terminated.", "Przerwane połączenie z serwerem."); break;
    case 14: text.format(langText("Cannot save the file (%s).", "Nie można zapisać pliku (%s)."), path); break;
    case 15: text = langText("File already exists.", "Plik już istnieje."); break;
    default: text.format(langText("N/A (code: %d)", "nieznany (kod: %d)"), code);
    }
    return text;
}

FXString downloadedFileName(const FXString& url) {
    FXString name = url.after('/', url.contains('/'));
    FXint query = name.find('?');
    if (query >= 0) name.trunc(query);
    FXString decoded;
    for (FXint i = 0; i < name.length(); i++) {
        char c = name[i];
        if (c == '+') {
            c = ' ';
        } else if (c == '%' && i + 2 < name.length() && isxdigit((unsigned char)name[i + 1]) &&
                   isxdigit((unsigned char)name[i + 2])) {
            c = char(strtol(name.mid(i + 1, 2).text(), nullptr, 16));
            i += 2;
        }
        // The name stays one file name inside the image folder.
        if (c == '/' || c == '\\' || (unsigned char)c < 0x20 || c == 0x7f) c = '_';
        decoded.append(c);
    }
    if (decoded.empty() || decoded == "." || decoded == "..") decoded = "image";
    return decoded;
}

// Whether two files have the same bytes, by size and checksum.
static bool sameFile(const FXString& a, const FXString& b) {
    return FXStat::size(a) == FXStat::size(b) && fileCrc32(a) == fileCrc32(b);
}

int vd_window::downloadImage(const FXString& url, const FXString& folder, FXString& result) {
    const char* title = langText("Problem With Copying Image", "Problem ze skopiowaniem obrazka");
    const char* reasonFormat = langText("There is a problem with downloading the image.\nReason: %s",
                                        "Wystąpił problem z pobraniem obrazka z Internetu.\nPowód: %s");
    if (url.left(8) == "https://") {
        // No secure connection can be made: the address is not fetched in the clear instead.
        myMessageBox::warning(this, MBOX_OK, title, reasonFormat,
                              langText("Secure (https) addresses cannot be downloaded.",
                                       "Bezpiecznych adresów (https) nie można pobrać."));
        return -1;
    }
    if (url.left(7) != "http://") return 0;
    FXString name = downloadedFileName(url);
    const char* refusal = nullptr;
    char* joined = join_inside(folder.text(), name.text(), size_t(name.length()), &refusal);
    if (!joined) {
        myMessageBox::warning(this, MBOX_OK, title, reasonFormat, httpErrorText(1, "").text());
        return -1;
    }
    const FXString first = joined;
    free(joined);
    FXString target = first;
    auto noFreeName = [&] {
        myMessageBox::warning(this, MBOX_OK, title, "%s", langText("Filename is already used.", "Nazwa pliku jest już używana."));
        return -1;
    };
    if (makeUniqueFileName(target, 9000)) return noFreeName();
    // The image comes down into a temporary named after the first name and
    // takes a free name only once whole: a download cut off, even by a kill,
    // leaves no part of an image, and the same address fetched again takes
    // over what a killed download left.
    replacing_file part;
    int code = http_download(url.text(), first.text(), part);
    if (code != HTTP_SAVED) {
        myMessageBox::warning(this, MBOX_OK, title, reasonFormat, httpErrorText(code, target.text()).text());
        return -1;
    }
    // The first free name is taken, from the first name on; one that another
    // program takes meanwhile is left to it.
    for (int tries = 0; tries < 100; tries++) {
        // A file of the same bytes under the first name is used instead of a second copy.
        if (FXStat::exists(first) && sameFile(first, part.temporary().c_str())) {
            result = first;
            return 1;
        }
        target = first;
        if (makeUniqueFileName(target, 9000)) break;
        int error = part.commit(0666, replacing_file::KEEP_OLD, false, target.text());
        if (!error) {
            result = target;
            return 1;
        }
        if (error != EEXIST) {
            myMessageBox::warning(this, MBOX_OK, title, reasonFormat,
                                  httpErrorText(HTTP_CANNOT_CREATE, target.text()).text());
            return -1;
        }
    }
    return noFreeName();
}

// ---------------------------------------------------------------------------
// Item images

// Whether the image path of the shown item's answer is shown now.
static bool answerImageShowable(const vd_window* w) {
    if (w->answerImageView->shown()) return true;
    switch (screenMode) {
    case SCREEN_FIND:
    case SCREEN_INPUT:
    case SCREEN_EDIT:
    case SCREEN_BROWSE: return true;
    case SCREEN_REVIEW:
    case SCREEN_NEW:
    case SCREEN_FORCE: return w->answerShown;
    }
    return false;
}

void vd_window::offerDeleteStaleImage(const FXString& path) {
    // Only files in the database folder are the program's to delete.
    if (!ownMediaFile(path)) return;
    FXString absolute = path;
    toAbsoluteMediaPath(absolute);
    imgDeleteDialog dialog(this, path.text());
    if (dialog.execute(PLACEMENT_OWNER) == 1) remove(absolute.text());
}

long vd_window::onCmdSetImage(FXObject* sender, FXSelector sel, void* ptr) {
    if (screenMode == SCREEN_IDLE) return 1;
    FXString chosen = *static_cast<FXString*>(ptr);
    FXString folder = mediaFolder(theApp->imgs_from_internet_path);
    if (!mediaFolderReady(folder)) {
        myMessageBox::warning(this, MBOX_OK, langText("Problem With Copying Image", "Problem ze skopiowaniem obrazka"),
                              langText("Seems that directory for saving images, that is set in settings, doesn't "
                                       "exist and cannot be created.\nDirectory path: %s",
                                       "Wygląda na to, że katalog do zapisu obrazków, który jest ustawiony w "
                                       "opcjach, nie istnieje i nie może być stworzony.\nUstawiony katalog: %s"),
                              folder.text());
        return 1;
    }
    bool answer;
    switch (FXSELID(sel)) {
    case ID_SET_QUESTION_IMAGE: answer = false; break;
    case ID_SET_ANSWER_IMAGE: answer = true; break;
    default:
        if (sender == questionArea || sender == questionImageView)
            answer = false;
        else if (sender == answerArea || sender == answerImageView)
            answer = true;
        else
            return 1;
    }
    FXString& current = answer ? answerImage : questionImage;
    if (chosen == current) return 1;
    FXString old = current;
    if (!chosen.empty()) {
        FXString downloaded;
        int got = downloadImage(chosen, folder, downloaded);
        if (got == -1) {
            chosen = FXString();
        } else if (got == 1) {
            chosen = downloaded;
        } else if (theApp->images_handling == 0 && !insideMediaFolder(chosen, path_to_data_dir) &&
                   !insideMediaFolder(chosen, folder)) {
            FXString copy = copyInto(folder, chosen);
            if (!copy.empty()) {
                chosen = copy;
            } else {
                myMessageBox::warning(
                    this, MBOX_OK, langText("Problem With Copying Image", "Problem ze skopiowaniem obrazka"),
                    answer ? langText("There is a problem with copying image to Tessavoran images' directory: file "
                                      "cannot be copied.\nPath to directory for images: %s\nSource file: %s\n"
                                      "Destination file: %s",
                                      "Wystąpił problem ze skopiowaniem obrazka do katalogu obrazków Tessavoran: "
                                      "plik nie może być skopiowany.\nŚcieżka do katalogu do zapisu obrazków: "
                                      "%s\nPlik źródłowy: %s\nPlik docelowy: %s")
                           : langText("There is a problem with copying image to Tessavoran images' directory: file "
                                      "cannot be copied.\nPath to directory for images: %s\nSource file: %s\n"
                                      "Destination file: %s",
                                      "Wystąpił problem ze skopiowaniem pliku do katalogu obrazków Tessavoran: "
                                      "plik nie może być skopiowany.\nŚcieżka do katalogu do zapisu obrazków: "
                                      "%s\nPlik źródłowy: %s\nPlik docelowy: %s"),
                    theApp->imgs_from_internet_path.text(), chosen.text(), folder.text());
            }
        }
    }
    current = chosen;
    if (!answer || answerImageShowable(this)) {
        imageViewer* view = answer ? answerImageView : questionImageView;
        bool shown = !chosen.empty() && showImage(chosen, answer, nullptr);
        if (!shown) dropImage(view);
        imageTakesPane(answer, shown && (answer ? answerArea : questionArea)->getLength() == 0);
        (answer ? answerPane : questionPane)->recalc();
    }
    if (!old.empty() && !sameMediaFile(old, questionImage) && !sameMediaFile(old, answerImage) &&
        !isMediaFileUsed(old.text()))
        offerDeleteStaleImage(old);
    return 1;
}

long vd_window::onCmdImages(FXObject*, FXSelector, void*) {
    FXString question = questionImage, answer = answerImage;
    toAbsoluteMediaPath(question);
    toAbsoluteMediaPath(answer);
    imgDialog dialog(this, question, answer, answerHidden(this));
    dialog.execute();
    return 1;
}

// The image view a popup command or a middle click means; null for another sender.
imageViewer* vd_window::imageViewOf(FXObject* sender) const {
    if (sender == questionImageView || sender == answerImageView) return static_cast<imageViewer*>(sender);
    FXWindow* pane = sender && sender->isMemberOf(FXMETACLASS(FXWindow)) ? static_cast<FXWindow*>(sender)->getParent()
                                                                         : nullptr;
    FXWindow* owner = pane && pane->isMemberOf(FXMETACLASS(FXMenuPane)) ? pane->getOwner() : nullptr;
    if (owner == questionImageView || owner == answerImageView) return static_cast<imageViewer*>(owner);
    return nullptr;
}

long vd_window::onChangeImageDialog(FXObject* sender, FXSelector, void*) {
    imageViewer* view = imageViewOf(sender);
    if (!view) return 1;
    bool answer = view == answerImageView;
    myFileDialog dialog(this,
                        answer ? langText("Select an image for answer area", "Wybierz plik obrazka dla pola odpowiedzi")
                               : langText("Select an image for question area", "Wybierz plik obrazka dla pola pytania"),
                        0, 0, 0, 500, 300);
    dialog.setPatternList(imagePatterns);
    FXString& member = answer ? answerImage : questionImage;
    FXString current = member;
    toAbsoluteMediaPath(current);
    if (!current.empty()) dialog.setFilename(current);
    if (!dialog.execute()) return 1;
    member = dialog.getFilename();
    showImage(member, answer, nullptr);
    return 1;
}

long vd_window::onDiscardImage(FXObject* sender, FXSelector, void*) {
    imageViewer* view = imageViewOf(sender);
    if (!view) return 1;
    FXString none;
    handle(this, FXSEL(SEL_COMMAND, view == answerImageView ? ID_SET_ANSWER_IMAGE : ID_SET_QUESTION_IMAGE), &none);
    return 1;
}

long vd_window::onLoadAnsImage(FXObject*, FXSelector, void*) {
    fitShownImage(true);
    return 1;
}

long vd_window::onPreloadAnswerImage(FXObject*, FXSelector, void*) {
    // The answer is read from the shown item now: a text handed over with the
    // chore could be gone by the time it runs.
    const char* text = currentElem ? currentElem->a : currentElq ? currentElq->a : nullptr;
    char* path = text ? extractImgPath(text) : nullptr;
    if (!path) return 1;
    releasePreloadedAnswerImage();
    preloadedAnswerImage = readItemImage(path);
    free(path);
    return 1;
}

// ---------------------------------------------------------------------------
// Category images

long vd_window::onCmdCategoryImages(FXObject*, FXSelector, void*) {
    int index = currentCategoryIndex();
    if (!get_cat(index)) return 1;
    catImgDialog dialog(this, index);
    dialog.execute();
    return 1;
}

long vd_window::onCmdSetCategoryImage(FXObject*, FXSelector sel, void* ptr) {
    if (screenMode == SCREEN_IDLE) return 1;
    FXString& path = *static_cast<FXString*>(ptr);
    bool answer = FXSELID(sel) == ID_SET_CATEGORY_ANSWER_IMAGE;
    catImgViewer* view = answer ? answerCatImageView : questionCatImageView;
    if (path.empty()) {
        dropImage(view);
        (answer ? answerPane : questionPane)->recalc();
        return 1;
    }
    if (answer && !view->shown() && !answerImageShowable(this)) return 1;
    FXString shown = path;
    FXString downloaded;
    int got = downloadImage(path, mediaFolder(theApp->imgs_from_internet_path), downloaded);
    if (got == -1) return 1;
    // The category keeps the downloaded file, not the address.
    if (got == 1) path = shown = downloaded;
    FXHorizontalFrame* pane = answer ? answerPane : questionPane;
    FXint height = answer || !theApp->qaautoscaling ? pane->getHeight() : FXint(qaFrame->getHeight() * 0.8);
    showCategoryImage(view, shown.text(), pane->getWidth(), height);
    pane->recalc();
    return 1;
}
