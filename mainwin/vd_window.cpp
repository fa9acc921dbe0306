// The main window's construction, its message map, opening and releasing the
// database folder, and the checks whose target it is. The screen states are
// in vd_window_screen.cpp, the shortcuts in vd_window_shortcuts.cpp.
#include "mainwin/vd_window.h"
#include "editor/cat_img_viewer.h"
#include "editor/image_view_window.h"
#include "editor/image_viewer.h"
#include "engine/backup.h"
#include "engine/dbfolder.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "framework/app.h"
#include "framework/button_nofocus.h"
#include "framework/button_push.h"
#include "framework/datadir.h"
#include "framework/hotkey_button.h"
#include "framework/toolkit_behaviour.h"
#include "framework/language.h"
#include "framework/message_box.h"
#include "framework/my_packer.h"
#include "framework/path_utils.h"
#include "framework/program_icon.h"
#include "framework/search_panel.h"
#include "collection/item_stats.h"
#include "mainwin/dif_panel.h"
#include "framework/shortcuts.h"
#include "mainwin/cmdline.h"
#include "mainwin/lifecycle_rules.h"
#include "mainwin/main_layout.h"
#include "engine/clock.h"
#include <sys/stat.h>
#include "mainwin/screen_texts.h"
#include "mainwin/window_icons.h"
#include "netclient/connection.h"
#include <csignal>
#include <ctime>

// Between looks for a box to answer in an exit a signal asked for.
static const FXuint END_EXIT_BOXES_MS = 50;

// clang-format off
FXDEFMAP(vd_window) vd_windowMap[] = {
    // Window lifecycle.
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_EXIT, vd_window::onCmdExit),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_EXIT, vd_window::onCmdExit),
    FXMAPFUNC(SEL_SIGNAL, vd_window::ID_EXIT, vd_window::onCmdExit),
    FXMAPFUNC(SEL_TIMEOUT, vd_window::ID_END_EXIT_BOXES, vd_window::onEndExitBoxes),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_REFRESH_NEW_BUTTON, vd_window::onRefreshNewButton),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_REFRESH_TITLE, vd_window::onRefreshTitle),
    // Checks of the settings dialog and the category chooser.
    FXMAPFUNCS(SEL_COMMAND, vd_window::ID_EXEC_TAGS, vd_window::ID_BEEP, vd_window::onCmdToggle),
    FXMAPFUNCS(SEL_UPDATE, vd_window::ID_EXEC_TAGS, vd_window::ID_BEEP, vd_window::onUpdToggle),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_CHECK_VERSION, vd_window::onCmdToggle),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_CHECK_VERSION, vd_window::onUpdToggle),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_MIX_REVIEWS, vd_window::onCmdToggle),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_MIX_REVIEWS, vd_window::onUpdToggle),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_ADD_TO_QUEUE, vd_window::onCmdToggle),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_ADD_TO_QUEUE, vd_window::onUpdToggle),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_SYNC_MEDIA, vd_window::onCmdToggle),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_SYNC_MEDIA, vd_window::onUpdToggle),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_USE_CATEGORIES, vd_window::onUpdToggle),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_QA_AUTOSCALE, vd_window::onUpdToggle),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_ALWAYS_ON_TOP, vd_window::onUpdToggle),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_DUPLICATE_ALL, vd_window::onCmdDuplicateAll),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_DUPLICATE_ALL, vd_window::onUpdDuplicateAll),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_NO_NET_EXPORT_WARNING, vd_window::onCmdNoNetExportWarning),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_UPDATE_GRADE_BUTTONS, vd_window::onCmdUpdateGradeButtons),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_BUTTONS_SPLITTER, vd_window::onCmdButtonsSplitter),
    // Button column.
    FXMAPFUNC(SEL_TIMEOUT, vd_window::ID_GRADE_TIMER, vd_window::onGradeTimer),
    FXMAPFUNC(SEL_TIMEOUT, vd_window::ID_GRADE_TIMER2, vd_window::onGradeTimer2),
    // Text areas.
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_AND_VICE_VERSA, vd_window::onCmdAndViceVersa),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_AND_VICE_VERSA, vd_window::onUpdAndViceVersa),
    FXMAPFUNCS(SEL_INSERTED, vd_window::ID_QUESTION_AREA, vd_window::ID_ANSWER_AREA, vd_window::onTextChange),
    FXMAPFUNCS(SEL_DELETED, vd_window::ID_QUESTION_AREA, vd_window::ID_ANSWER_AREA, vd_window::onTextChange),
    FXMAPFUNCS(SEL_REPLACED, vd_window::ID_QUESTION_AREA, vd_window::ID_ANSWER_AREA, vd_window::onTextChange),
    FXMAPFUNCS(SEL_RIGHTBUTTONRELEASE, vd_window::ID_QUESTION_AREA, vd_window::ID_ANSWER_AREA,
               vd_window::onAreaRightRelease),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_CLEAR_UNDO, vd_window::onCmdClearUndo),
    FXMAPFUNCS(SEL_COMMAND, vd_window::ID_BOLD_SWITCH, vd_window::ID_STRIKEOUT_SWITCH, vd_window::onStyleSwitch),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_COLOR_SWITCH, vd_window::onColorSwitch),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_COLOR_SWITCH_BUTTON, vd_window::onColorSwitchButton),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_TURN_BOLD, vd_window::onTurnStyle),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_TURN_UNDERLINE, vd_window::onTurnStyle),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_TURN_STRIKEOUT, vd_window::onTurnStyle),
    FXMAPFUNCS(SEL_COMMAND, vd_window::ID_UNDO, vd_window::ID_REDO, vd_window::onCmdUndoRedo),
    FXMAPFUNCS(SEL_COMMAND, vd_window::ID_UPPERCASE, vd_window::ID_LOWERCASE, vd_window::onCmdChangeCase),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_SWITCH_FOCUS, vd_window::onCmdSwitchFocus),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_QUESTION_IMAGE_POS, vd_window::onUpdImagePos),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_ANSWER_IMAGE_POS, vd_window::onUpdImagePos),
    FXMAPFUNCS(SEL_LEFTBUTTONPRESS, vd_window::ID_QUESTION_IMAGE_VIEW, vd_window::ID_ANSWER_IMAGE_VIEW,
               vd_window::onImageViewLeftPress),
    FXMAPFUNCS(SEL_RIGHTBUTTONRELEASE, vd_window::ID_QUESTION_IMAGE_VIEW, vd_window::ID_ANSWER_IMAGE_VIEW,
               vd_window::onImageViewRightRelease),
    // The knowledge manager.
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_KNOWLEDGE_MANAGER, vd_window::onCmdKnowledgeManager),
    // Window launchers, the current category's colours, the web site and the About box.
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_DUPLICATE_MANAGER, vd_window::onCmdDuplicateManager),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_DIFFICULT_ITEMS, vd_window::onCmdDifficultItems),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_GENERAL_STATISTICS, vd_window::onCmdGeneralStatistics),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_ITEM_STATISTICS, vd_window::onCmdItemStatistics),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_ITEM_STATISTICS, vd_window::onUpdItemStatistics),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_SCHEDULE, vd_window::onCmdSchedule),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_HISTORY, vd_window::onCmdHistory),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_SETTINGS, vd_window::onCmdSettings),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_CATEGORY_BACK_COLOR, vd_window::onCmdCategoryBackColor),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_CATEGORY_FONT_COLOR, vd_window::onCmdCategoryFontColor),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_WEBSITE, vd_window::onCmdWebsite),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_ABOUT, vd_window::onCmdAbout),
    // Review, New and Force; revealing, grading, Stop, Cancel Last Grade.
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_REVIEW, vd_window::onCmdReview),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, vd_window::ID_REVIEW, vd_window::onCmdReview),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_NEW, vd_window::onCmdNew),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, vd_window::ID_NEW, vd_window::onCmdNew),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_FORCE, vd_window::onCmdForce),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, vd_window::ID_FORCE, vd_window::onCmdForce),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_TRAIN_NN, vd_window::onTrainNN),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_OK, vd_window::onCmdOK),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_OK, vd_window::onUpdOk),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_HINT, vd_window::onCmdHint),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, vd_window::ID_HINT, vd_window::onCmdHint),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, vd_window::ID_HINT, vd_window::onCmdHint),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, vd_window::ID_OK, vd_window::onCmdHint),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, vd_window::ID_OK, vd_window::onCmdHint),
    FXMAPFUNCS(SEL_COMMAND, vd_window::ID_GRADE_0, vd_window::ID_GRADE_5, vd_window::onGrade),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_STOP, vd_window::onCmdStop),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, vd_window::ID_STOP, vd_window::onCmdStop),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_CANCEL_LAST_GRADE, vd_window::onCmdCancelLastGrade),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_CANCEL_LAST_GRADE, vd_window::onUpdCancelLastGrade),
    // Typing new items.
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_INPUT, vd_window::onCmdInput),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_INPUT, vd_window::onUpdInput),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, vd_window::ID_INPUT, vd_window::onCmdInput),
    FXMAPFUNC(SEL_TIMEOUT, vd_window::ID_CLIPBOARD_POLL, vd_window::onClipboardPoll),
    // Saving, deleting and resetting the shown item.
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_DELETE_ITEM, vd_window::onCmdDeleteItem),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_DELETE_ITEM, vd_window::onUpdDeleteItem),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_MOVE_TO_QUEUE, vd_window::onCmdMoveToQueue),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_MOVE_TO_QUEUE, vd_window::onUpdMoveToQueue),
    // Edit mode and the shown item's commands.
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_EDIT_MODE, vd_window::onCmdEditMode),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_EDIT_MODE, vd_window::onUpdEditMode),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_SAVE_EDIT, vd_window::onCmdSaveEdit),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_SWITCH_QA, vd_window::onCmdSwitchQA),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_CHANGE_CATEGORY, vd_window::onCmdChangeCategory),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_CHANGE_CATEGORY, vd_window::onUpdChangeCategory),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_SWITCH_QA, vd_window::onUpdSwitchQA),
    FXMAPFUNCS(SEL_COMMAND, vd_window::ID_FOCUS_QUESTION, vd_window::ID_FOCUS_ANSWER, vd_window::onCmdFocusSwitch),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_TEXT_FOCUSED, vd_window::onCmdTextFocused),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_TEXT_MARGIN, vd_window::onCmdTextMargin),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_TEXT_MARGIN, vd_window::onUpdTextMargin),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_TURN_BOLD, vd_window::onUpdTextTools),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_TURN_UNDERLINE, vd_window::onUpdTextTools),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_TURN_STRIKEOUT, vd_window::onUpdTextTools),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_WEB_LINK, vd_window::onUpdTextTools),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_WEB_LINK, vd_window::onCmdWebLink),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_TURN_COLOR, vd_window::onCmdTurnColor),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_TURN_COLOR, vd_window::onUpdTurnColor),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_CHARACTER_PICKER, vd_window::onCmdCharacterPicker),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_CHARACTER_PICKER, vd_window::onUpdCharacterPicker),
    // Sticking.
    FXMAPFUNCS(SEL_COMMAND, vd_window::ID_SOFT_STICK_FROM, vd_window::ID_HARD_STICK_TO, vd_window::onCmdStick),
    FXMAPFUNCS(SEL_UPDATE, vd_window::ID_SOFT_STICK_FROM, vd_window::ID_HARD_STICK_TO, vd_window::onUpdStick),
    FXMAPFUNCS(SEL_COMMAND, vd_window::ID_PICK_SOFT_STICK_FROM, vd_window::ID_PICK_HARD_STICK_TO,
               vd_window::onCmdPickStick),
    // Keyboard.
    FXMAPFUNC(SEL_KEYPRESS, 0, vd_window::onWindowKeyPress),
    FXMAPFUNCS(SEL_KEYPRESS, vd_window::ID_QUESTION_AREA, vd_window::ID_ANSWER_AREA, vd_window::onKeyPress),
    FXMAPFUNC(SEL_KEYPRESS, vd_window::ID_INPUT, vd_window::onKeyPress),
    FXMAPFUNCS(SEL_KEYPRESS, vd_window::ID_STOP, vd_window::ID_HINT, vd_window::onKeyPress),
    FXMAPFUNC(SEL_KEYPRESS, vd_window::ID_OK, vd_window::onKeyPress),
    FXMAPFUNCS(SEL_KEYPRESS, vd_window::ID_GRADE_0, vd_window::ID_GRADE_5, vd_window::onGradeKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, vd_window::onKeyRelease),
    FXMAPFUNCS(SEL_KEYRELEASE, vd_window::ID_QUESTION_AREA, vd_window::ID_ANSWER_AREA, vd_window::onKeyRelease),
    FXMAPFUNCS(SEL_KEYRELEASE, vd_window::ID_STOP, vd_window::ID_HINT, vd_window::onKeyRelease),
    FXMAPFUNC(SEL_KEYRELEASE, vd_window::ID_OK, vd_window::onKeyRelease),
    FXMAPFUNCS(SEL_KEYRELEASE, vd_window::ID_GRADE_0, vd_window::ID_GRADE_5, vd_window::onKeyRelease),
    // Status bar, category label, category prefix and window states.
    FXMAPFUNC(SEL_CHORE, vd_window::ID_REFRESH_COUNTERS, vd_window::onRefreshCounters),
    FXMAPFUNC(SEL_CLICKED, vd_window::ID_CATEGORY_LABEL, vd_window::onCategoryLabelClicked),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, vd_window::ID_CATEGORY_LABEL, vd_window::onCategoryLabelRightClick),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_USE_CATEGORIES, vd_window::onCmdUseCategories),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_PREPEND_CATEGORY, vd_window::onCmdPrependCategory),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_ALWAYS_ON_TOP, vd_window::onCmdAlwaysOnTop),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_FULL_SCREEN, vd_window::onCmdFullScreen),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_QA_AUTOSCALE, vd_window::onCmdQAAutoscale),
    // Colours and fonts.
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_DEFAULT_QUESTION_FONT, vd_window::onCmdDefaultQuestionFont),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_DEFAULT_ANSWER_FONT, vd_window::onCmdDefaultAnswerFont),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_CATEGORY_QUESTION_FONT, vd_window::onCmdCategoryQuestionFont),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_CATEGORY_ANSWER_FONT, vd_window::onCmdCategoryAnswerFont),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_INTERFACE_FONT, vd_window::onCmdInterfaceFont),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_DEFAULT_QUESTION_FONT, FXWindow::onUpdYes),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_DEFAULT_ANSWER_FONT, FXWindow::onUpdYes),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_INTERFACE_FONT, FXWindow::onUpdYes),
    FXMAPFUNCS(SEL_COMMAND, vd_window::ID_GRADE0_COLOR, vd_window::ID_BASE_COLOR, vd_window::onCmdColor),
    FXMAPFUNCS(SEL_CHANGED, vd_window::ID_GRADE0_COLOR, vd_window::ID_BASE_COLOR, vd_window::onCmdColor),
    // Find and the live search.
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_FIND, vd_window::onCmdFind),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_SEARCH_IGNORE_CASE, vd_window::onCmdSearchCheck),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_SEARCH_IGNORE_CASE, vd_window::onUpdSearchCheck),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_SEARCH_QUESTIONS_ONLY, vd_window::onCmdSearchCheck),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_SEARCH_QUESTIONS_ONLY, vd_window::onUpdSearchCheck),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_SEARCH_IGNORE_FILENAMES, vd_window::onCmdSearchCheck),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_SEARCH_IGNORE_FILENAMES, vd_window::onUpdSearchCheck),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_SEARCH_MODE, vd_window::onCmdSearchList),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_SEARCH_MODE, vd_window::onUpdSearchList),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_SEARCH_SCOPE, vd_window::onCmdSearchList),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_SEARCH_SCOPE, vd_window::onUpdSearchList),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_SEARCH_CATEGORIES, vd_window::onCmdSearchCategories),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_SEARCH_CATEGORIES, vd_window::onUpdSearchCategories),
    FXMAPFUNCS(SEL_CHANGED, vd_window::ID_QUESTION_AREA, vd_window::ID_ANSWER_AREA, vd_window::onTextChanged),
    FXMAPFUNCS(SEL_CHORE, vd_window::ID_SEARCH, vd_window::ID_SEARCH_CONTINUE, vd_window::onSearch),
    // Import, export and merge.
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_IMPORT_FILE, vd_window::onCmdImport),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_IMPORT_FILE, vd_window::onUpdAvailable),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_EXPORT_FILE, vd_window::onCmdExport),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_MERGE_DATABASE, vd_window::onCmdMerge),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_MERGE_DATABASE, vd_window::onUpdAvailable),
    // Images and sounds.
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_IMAGES_DIALOG, vd_window::onCmdImages),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_IMAGES_DIALOG, vd_window::onUpdAvailable),
    FXMAPFUNCS(SEL_COMMAND, vd_window::ID_SET_QUESTION_IMAGE, vd_window::ID_DROP_IMAGE, vd_window::onCmdSetImage),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_CATEGORY_IMAGES, vd_window::onCmdCategoryImages),
    FXMAPFUNCS(SEL_COMMAND, vd_window::ID_SET_CATEGORY_QUESTION_IMAGE, vd_window::ID_SET_CATEGORY_ANSWER_IMAGE,
               vd_window::onCmdSetCategoryImage),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_CHANGE_IMAGE, vd_window::onChangeImageDialog),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_CHANGE_IMAGE, vd_window::onUpdAvailable),
    FXMAPFUNCS(SEL_MIDDLEBUTTONRELEASE, vd_window::ID_QUESTION_IMAGE_VIEW, vd_window::ID_ANSWER_IMAGE_VIEW,
               vd_window::onChangeImageDialog),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_DISCARD_IMAGE, vd_window::onDiscardImage),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_DISCARD_IMAGE, vd_window::onUpdAvailable),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_LOAD_ANSWER_IMAGE, vd_window::onLoadAnsImage),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_PRELOAD_ANSWER_IMAGE, vd_window::onPreloadAnswerImage),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_SOUNDS_DIALOG, vd_window::onCmdSounds),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_SOUNDS_DIALOG, vd_window::onUpdAvailable),
    FXMAPFUNCS(SEL_COMMAND, vd_window::ID_PLAY_QUESTION_SOUND, vd_window::ID_PLAY_ANSWER_SOUND,
               vd_window::onCmdPlaySound),
    FXMAPFUNCS(SEL_UPDATE, vd_window::ID_PLAY_QUESTION_SOUND, vd_window::ID_PLAY_ANSWER_SOUND,
               vd_window::onUpdPlaySound),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_DROP_SOUND, vd_window::onCmdDropSound),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_DEFAULT_SOUND_PLAYER, vd_window::onDefaultSoundPlayer),
    // Help menu.
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_HELP, vd_window::show_help),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_HELP_AUTOGRAB, vd_window::show_help_clipboardmode),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_TIPS, vd_window::show_tips),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_TERMS_OF_USE, vd_window::show_license),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_HELP, vd_window::onUpdAvailable),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_HELP_AUTOGRAB, vd_window::onUpdAvailable),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_TIPS, vd_window::onUpdAvailable),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_TERMS_OF_USE, vd_window::onUpdAvailable),
    // Start-up, autosave, housekeeping chores and switching databases.
    FXMAPFUNC(SEL_CHORE, vd_window::ID_NN_INIT, vd_window::onNnInit),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_SELF_DIAGNOSIS, vd_window::onSelfDiagnose),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_RESCHEDULE, vd_window::onReschedule),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_SHOW_SPLASH, vd_window::onShowSplash),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_SET_WM_PID, vd_window::onSetWmPid),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_OPEN_DATABASE, vd_window::onCmdOpenDatabase),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_AUTOSAVE, vd_window::onAutosave),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_SAVE_NOW, vd_window::onSaveNow),
    FXMAPFUNC(SEL_TIMEOUT, vd_window::ID_SAVE_FINISHED, vd_window::onSaveFinished),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_REMOVE_DUPLICATES, vd_window::onRemoveDuplicates),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_REMOVE_QUEUE_DUPLICATES, vd_window::onRemoveDuplicates),
    FXMAPFUNC(SEL_TIMEOUT, vd_window::ID_REMOVE_DUPLICATES, vd_window::onRemoveDuplicates),
    FXMAPFUNC(SEL_TIMEOUT, vd_window::ID_REMOVE_QUEUE_DUPLICATES, vd_window::onRemoveDuplicates),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_CHECK_VERSION, vd_window::onCheckVersion),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_SHOW_QUOTE, vd_window::onShowQuote),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_OFFER_BACKUPS, vd_window::onOfferAutoBackups),
    // Network commands.
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_NETWORK_EXPORT, vd_window::onCmdNetworkExport),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_NETWORK_EXPORT, vd_window::onUpdNetworkExport),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_NETWORK_IMPORT, vd_window::onCmdNetworkImport),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_NETWORK_AUTOSYNC, vd_window::onCmdNetworkAutosync),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_NETWORK_AUTOSYNC, vd_window::onCmdNetworkAutosync),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_NETWORK_QUERY, vd_window::onCmdNetworkQuery),
    // The shared online database.
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_ONLINE_MANAGER, vd_window::onCmdOnlineManager),
    FXMAPFUNC(SEL_COMMAND, vd_window::ID_READY_MADE_DATABASES, vd_window::onCmdReadyMadeDatabases),
    FXMAPFUNC(SEL_TIMEOUT, vd_window::ID_DELETE_ONLINE_MANAGER, vd_window::onDeleteOLManager),
    // Menu states and the deletion of the non-modal windows.
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_EXPORT_FILE, vd_window::onUpdNonEmptyDb),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_GENERAL_STATISTICS, vd_window::onUpdNonEmptyMainDb),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_SCHEDULE, vd_window::onUpdNonEmptyMainDb),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_HISTORY, vd_window::onUpdNonEmptyMainDb),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_FIND, vd_window::onUpdSearch),
    FXMAPFUNCS(SEL_UPDATE, vd_window::ID_CATEGORY_QUESTION_FONT, vd_window::ID_CATEGORY_IMAGES,
               vd_window::onUpdCatFontChange),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_CATEGORY_BACK_COLOR, vd_window::onUpdChangeCatColors),
    FXMAPFUNC(SEL_UPDATE, vd_window::ID_CATEGORY_FONT_COLOR, vd_window::onUpdChangeCatColors),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_DELETE_KNOWLEDGE_MANAGER, vd_window::onDeleteKWManager),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_DELETE_SEARCH_RESULTS, vd_window::onDeleteSResults),
    FXMAPFUNC(SEL_CHORE, vd_window::ID_DELETE_ONLINE_MANAGER, vd_window::onDeleteOLManager),
};
// clang-format on

FXIMPLEMENT(vd_window, mainWindowServices, vd_windowMap, ARRAYNUMBER(vd_windowMap))

vd_window::vd_window(FXApp* a)
    : mainWindowServices(a, "Tessavoran", nullptr, nullptr, DECOR_ALL, theApp->x, theApp->y, theApp->width,
                         theApp->height) {
    // A drag type is looked up by its name, and the same name gives the same type. These strings,
    // and the two registered below, must match letter for letter what the other side of a drag
    // registers; text/uri-list is the standard type for dropped files.
    theApp->dragTypeTree = getApp()->registerDragType("myDragTypeTreeList");
    theApp->dragTypeList = getApp()->registerDragType("myDragTypeList");
    normalizeDirName(theApp->imgs_from_internet_path);
    normalizeDirName(theApp->snds_from_internet_path);
    prevItem = new PrevItem;
    qaWithTagsType = getApp()->registerDragType("TNQAWithTags");
    uriListType = getApp()->registerDragType("text/uri-list");

    // One icon object serves as the large and the small window icon. The window owns it and
    // deletes it once, in the destructor, together with prevItem and the icons array.
    programIcon = new FXXPMIcon(getApp(), programIconXpm);
    setIcon(programIcon);
    setMiniIcon(programIcon);
    // The icons have to exist before the builders run: buildTopBar hands them to the format
    // buttons and buildItemArea gives icons[ICON_SOUNDS] to the sound buttons. The array is filled
    // in windowIcon order, so the enum value is the index.
    for (int i = 0; i < WINDOW_ICON_COUNT; i++) icons[i] = makeWindowIcon(getApp(), static_cast<windowIcon>(i));
    // The builders depend on one another's results. This one makes the menuBar that buildMenus
    // hangs its titles on, and buildItemArea makes the text areas that buildPopups takes as
    // targets. Creation order is also layout order in a packer, so moving a call can change the
    // layout as well as leave a pointer unset.
    buildTopBar();
    mainFrame = new FXPacker(this, LAYOUT_FILL_X | LAYOUT_FILL_Y | FRAME_NONE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The status bar goes into mainFrame before the splitter, because a packer hands out space in
    // child order and the filling splitter takes what remains.
    buildStatusBar();
    new FXHorizontalSeparator(mainFrame, SEPARATOR_GROOVE | LAYOUT_FILL_X);
    // With SPLITTER_REVERSED the splitter is anchored at its far side: on a resize the item area
    // takes up the change and the button column keeps its width, the one onCmdButtonsSplitter
    // stores.
    buttonsSplitter = new FXSplitter(mainFrame, this, ID_BUTTONS_SPLITTER,
                                     SPLITTER_HORIZONTAL | SPLITTER_REVERSED | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    buildItemArea(buttonsSplitter);
    buildButtonColumn(buttonsSplitter);
    buildMenus();
    buildPopups();
    // Comes after the menus and pop-ups, because bound keys are also shown on their entries.
    bindShortcutsAtStart();

    // In grade order, so an index here matches gradeButtons. applyButtonColor gets the address of
    // the setting rather than its value, and a setting of zero leaves that button's colours alone.
    const FXColor* const colours[6] = {&theApp->grade0color, &theApp->grade1color, &theApp->grade2color,
                                              &theApp->grade3color, &theApp->grade4color, &theApp->grade5color};
    for (int g = 0; g < 6; g++)
        if (*colours[g]) applyButtonColor(gradeButtons[g], colours[g]);
    // Signals arrive as the Exit command from the event loop, never at once.
    getApp()->addSignal(SIGTERM, this, ID_EXIT);
    // Like the signal above, these reach onCmdExit as SEL_SIGNAL with ID_EXIT. The message type
    // lets that handler start its timer for a signal and not for a click.
    getApp()->addSignal(SIGINT, this, ID_EXIT);
    getApp()->addSignal(SIGHUP, this, ID_EXIT);
    getApp()->addSignal(SIGQUIT, this, ID_EXIT);
    stickRequest = RememberStick();
    // The network code calls this hook while it waits. It is set last, when the widgets exist, and
    // the destructor takes it away first.
    set_net_idle_callback(networkProgressCallback);
}

// Releases what the widget tree does not own. The child widgets go with the base class afterwards,
// so this body first silences what could still call into the window, then frees images, pop-ups,
// icons, lists and fonts.
vd_window::~vd_window() {
    set_net_idle_callback(nullptr);
    // A chore or timeout left pending would be sent to a deleted object. The loop cancels both
    // kinds for each id from ID_SEARCH_MODE up to, but not including, ID_LAST, so an id used with
    // addChore or addTimeout has to lie in that range to be covered. Removing one that isn't
    // pending does nothing.
    for (FXSelector id = ID_SEARCH_MODE; id < ID_LAST; id++) {
        getApp()->removeChore(this, id);
        getApp()->removeTimeout(this, id);
    }
    FXImageView* views[4] = {questionImageView, answerImageView, questionCatImageView, answerCatImageView};
    for (FXImageView* view : views) dropImage(view);
    // In FOX a menu pane is a shell that has the window as its owner, not as its parent, so it is
    // not deleted with the window's children. The pop-ups and the menu bar's panes are therefore
    // deleted by hand.
    delete questionPopup;
    delete answerPopup;
    for (FXMenuPane* pane : panes) delete pane;
    for (FXIcon* icon : icons) delete icon;
    delete programIcon;
    delete prevItem;
    delete itemStatsDialog;
    // Released with free, so whatever fills these two lists must allocate them with malloc or one
    // of its relatives. A null pointer needs no test with free or with delete.
    free(reviewCategories);
    free(searchCategories);
    delete customQuotes;
    delete preloadedAnswerImage;
    delete questionCategoryFont;
    delete answerCategoryFont;
    for (FXFont* font : interfaceFonts) delete font;
    // Cleared only while the global still refers to this window, so that destroying one window
    // can't wipe out the pointer to another.
    if (mainWindow == this) mainWindow = nullptr;
}

// Makes the row at the top: the menu bar, then the tool buttons after it. The bar is still empty
// here, and buildMenus adds the titles.
void vd_window::buildTopBar() {
    topBar = new FXHorizontalFrame(this, LAYOUT_SIDE_TOP | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    menuBar = new FXMenuBar(topBar, LAYOUT_CENTER_Y | LAYOUT_LEFT);
    // A strut without width that keeps the menu bar at least 18 pixels high, whatever its titles
    // ask for.
    new FXFrame(menuBar, LAYOUT_FIX_HEIGHT | FRAME_NONE, 0, 0, 0, 18, 0, 0, 0, 0);
    // FOX splits a button's text at tabs into caption, tip and help. The strings begin with a tab,
    // so the buttons carry an icon and no caption: "\tBold\tBold text." gives the tip "Bold" and
    // the help "Bold text.".
    struct formatButton {
        windowIcon icon;
        const char* english;
        const char* polish;
        FXSelector id;
    };
    static const formatButton buttons[8] = {
        {ICON_AND_VICE_VERSA, "\tAnd vice versa mode: items are also added with reversed question-answer",
         "\tTryb \"I vice versa\": dodawane są też elementy z odwróconym pytaniem-odpowiedzią.", ID_AND_VICE_VERSA},
        {ICON_BOLD, "\tBold\tBold text.", "\tPogrubienie\tPogrubiony tekst.", ID_TURN_BOLD},
        {ICON_UNDERLINE, "\tUnderline\tUnderlined text.", "\tPodkreślenie\tPodkreślony tekst.", ID_TURN_UNDERLINE},
        {ICON_STRIKEOUT, "\tStrike out\tStruck-out text.", "\tPrzekreślenie\tPrzekreślony tekst.", ID_TURN_STRIKEOUT},
        {ICON_COLOUR, "\tText color\tColor of the text or of its background.",
         "\tKolor tekstu\tKolor tekstu lub jego tła.", ID_TURN_COLOR},
        {ICON_IMAGES, "\tImages\tImages of the question and the answer.",
         "\tObrazki\tObrazki pytania i odpowiedzi.", ID_IMAGES_DIALOG},
        {ICON_SOUNDS, "\tSounds\tSounds of the question and the answer.",
         "\tDźwięki\tDźwięki pytania i odpowiedzi.", ID_SOUNDS_DIALOG},
        {ICON_WEB_LINK, "\tWeb link\tInsert or change a web link.", "\tOdnośnik\tWstawia lub zmienia odnośnik.",
         ID_WEB_LINK},
    };
    // The row number becomes the index in formatButtons, so reordering the table changes which
    // slot holds which button. The row's id picks the handler in the message map.
    for (int i = 0; i < 8; i++)
        formatButtons[i] = new buttonNoFocus(topBar, langText(buttons[i].english, buttons[i].polish),
                                             icons[buttons[i].icon], this, buttons[i].id,
                                             BUTTON_TOOLBAR | FRAME_RAISED | LAYOUT_CENTER_Y, 0, 0, 0, 0, 2, 2, 2, 2);
}

// Puts the bar at the top or the bottom by status_bar_mode. The bar and its separator get the same
// side, which keeps them together, and the separator lies nearer the middle because it is created
// second.
void vd_window::buildStatusBar() {
    FXuint side = theApp->status_bar_mode ? LAYOUT_SIDE_TOP : LAYOUT_SIDE_BOTTOM;
    statusBar = new FXStatusBar(mainFrame, side | LAYOUT_FILL_X | STATUSBAR_WITH_DRAGCORNER | FRAME_NONE);
    // The bar's own status line gives way to the parts createStatusBar
    // orders by the options.
    statusBar->getStatusLine()->hide();
    createStatusBar();
    createCounters(true);
    statusSeparator = new FXHorizontalSeparator(mainFrame, SEPARATOR_GROOVE | LAYOUT_FILL_X | side);
    // At the top the drag corner is switched off, since it would not sit at the window's corner,
    // and the separator stays. At the bottom the separator is hidden.
    if (theApp->status_bar_mode)
        statusBar->setCornerStyle(FALSE);
    else
        statusSeparator->hide();
}

// Builds the left part of the splitter. The search bar and the difficult-item panel stand above
// the texts because they are created earlier in the column. Both start hidden, and a hidden child
// takes no room in a FOX packer, so the texts get the full height until one is shown.
void vd_window::buildItemArea(FXComposite* parent) {
    qaFrameRow = new FXHorizontalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXVerticalSeparator(qaFrameRow, SEPARATOR_GROOVE | LAYOUT_FILL_Y);
    FXVerticalFrame* column = new FXVerticalFrame(qaFrameRow, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0,
                                                  0, 0);
    new FXHorizontalSeparator(column, SEPARATOR_GROOVE | LAYOUT_FILL_X);
    searchBar = new searchPanel(column, this);
    searchBar->hide();
    difficultPanel = new difPanel(column, this);
    difficultPanel->hide();
    qaFrame = new FXVerticalFrame(column, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 2, 2, 2, 2, 0, 2);

    // With autoscaling the question pane has a fixed height, 100 pixels to begin with, and the
    // answer fills the rest. Without it both panes fill and share the height.
    FXuint questionHeight = theApp->qaautoscaling ? LAYOUT_FIX_HEIGHT : LAYOUT_FILL_Y;
    questionPane = new FXHorizontalFrame(qaFrame, LAYOUT_FILL_X | questionHeight, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0);
    answerPane = new FXHorizontalFrame(qaFrame, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Holds the addresses of the member pointers, so that one loop can build both sides and still
    // store each widget in its member. A row's frame, members and ids must all belong to the same
    // side.
    struct pane {
        FXHorizontalFrame* frame;
        FXButton** sound;
        myText** area;
        catImgViewer** categoryView;
        FXSelector soundId, areaId, categoryViewId;
        const char* soundTip;
    };
    const pane panes[2] = {
        {questionPane, &questionSoundButton, &questionArea, &questionCatImageView, ID_PLAY_QUESTION_SOUND,
         ID_QUESTION_AREA, ID_QUESTION_CATEGORY_IMAGE_VIEW,
         langText("\tPlay the question's sound", "\tOdtwórz dźwięk pytania")},
        {answerPane, &answerSoundButton, &answerArea, &answerCatImageView, ID_PLAY_ANSWER_SOUND, ID_ANSWER_AREA,
         ID_ANSWER_CATEGORY_IMAGE_VIEW, langText("\tPlay the answer's sound", "\tOdtwórz dźwięk odpowiedzi")},
    };
    // The children of a pane are placed in creation order: sound button, text, category image,
    // item image. The two image views dock at the right, so the category's is the outermost. All
    // but the text area start hidden, which leaves it the whole pane.
    for (const pane& p : panes) {
        *p.sound = new myButton(p.frame, p.soundTip, icons[ICON_SOUNDS], this, p.soundId,
                                BUTTON_TOOLBAR | FRAME_RAISED | LAYOUT_TOP, 0, 0, 0, 0, 3, 3, 3, 3);
        (*p.sound)->hide();
        *p.area = new myText(p.frame, this, p.areaId, LAYOUT_FILL_X | LAYOUT_FILL_Y | TEXT_WORDWRAP | FRAME_SUNKEN);
        *p.categoryView = new catImgViewer(p.frame, nullptr, p.categoryViewId,
                                           LAYOUT_RIGHT | LAYOUT_FILL_Y | IMAGEVIEW_RIGHT | IMAGEVIEW_TOP);
        (*p.categoryView)->hide();
        // The frame tells the side, and the side decides the saved position, the message id and
        // the member that receives the viewer. The same position goes to imageAlignment, so the
        // alignment flags agree with what the viewer is told.
        bool question = p.frame == questionPane;
        int position = question ? theApp->qimg_pos : theApp->aimg_pos;
        imageViewer* view = new imageViewer(p.frame, position, question, this,
                                            question ? ID_QUESTION_IMAGE_VIEW : ID_ANSWER_IMAGE_VIEW,
                                            LAYOUT_RIGHT | LAYOUT_FILL_Y | imageAlignment(position));
        view->hide();
        (question ? questionImageView : answerImageView) = view;
    }
    // Without a font of its own in the settings, an area keeps the one it was built with.
    if (theApp->qfont) questionArea->setFont(theApp->qfont);
    if (theApp->afont) answerArea->setFont(theApp->afont);
}

// Creates the buttons for all screen states at once and hides them at the end; the states then
// differ in which ones are shown. The column starts at the width saved in grades_width.
void vd_window::buildButtonColumn(FXComposite* parent) {
    buttonColumn = new myPacker(parent, LAYOUT_FILL_Y, 0, 0, theApp->grades_width, 0, DEFAULT_SPACING,
                                DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING,
                                theApp->maximized ? 1 : 0);
    buttonColumn->setWidth(theApp->grades_width);
    const FXuint top = LAYOUT_SIDE_TOP | LAYOUT_FILL_X, bottom = LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X;
    stopButton = new myButton(buttonColumn, "Stop", nullptr, this, ID_STOP, BUTTON_NORMAL | top, 0, 0, 0, 0,
                              DEFAULT_PAD, DEFAULT_PAD, 7, 7);
    hintButton = new buttonVariableVisualPush(
        buttonColumn, langText("&Hint\tShow next letter in the answer.\tShow next letter in the answer.",
                               "Pora&da\tPokaż następną literę odpowiedzi.\tPokaż następną literę odpowiedzi."),
        nullptr, this, ID_HINT, BUTTON_NORMAL | top, 0, 0, 0, 0, DEFAULT_PAD, DEFAULT_PAD, 9, 9);
    // The packer gives a filling child all the height left at its turn, so
    // the buttons below OK (the grades and the mode buttons) are placed
    // first, from the bottom, and OK and Review, which fill, last.
    const int pads[6] = {theApp->gr0_pad, theApp->gr1_pad, theApp->gr2_pad,
                         theApp->gr3_pad, theApp->gr4_pad, theApp->gr5_pad};
    // The buttons dock at the bottom in creation order, so grade 0 is the lowest and grade 5 the
    // highest. ID_GRADE_0 + g needs the six ids to be consecutive, as do the grade ranges in the
    // message map. The paddings come from the settings, one for each grade, used above and below
    // the caption.
    for (int g = 0; g < 6; g++)
        gradeButtons[g] = new myButton(buttonColumn, gradeCaption(g, theApp->grades_buttons_mode), nullptr, this, ID_GRADE_0 + g,
                                       BUTTON_NORMAL | bottom, 0, 0, 0, 0, DEFAULT_PAD, DEFAULT_PAD, pads[g], pads[g]);
    // With categories switched off, the tips of Force, New and Review leave out the right-click
    // hint. The choice is made once, while the buttons are built.
    bool noCategories = theApp->alwaysdefaultcat;
    // Force, New and Input dock at the bottom in this order, so from the bottom up the column
    // reads Force, New, Input, and Review fills the space above them.
    forceButton = new buttonVariableVisualPush(
        buttonColumn,
        noCategories
            ? langText("Force\tForce executing reviews even before the scheduled review time.\tForce executing "
                       "reviews even before the scheduled review time.",
                       "Wymuś\tWymuś powtórki jeszcze przed zaplanowanym czasem.\tWymuś powtórki jeszcze przed "
                       "zaplanowanym czasem.")
            : langText("Force\tForce reviews ahead-of-schedule (right-mouse-click to select categories).\tForce "
                       "reviews ahead-of-schedule (right-mouse-click to select categories).",
                       "Wymuś\tWymuś powtórki przed czasem (prawy przycisk myszy wybiera kategorie).\tWymuś "
                       "powtórki przed czasem (prawy przycisk myszy wybiera kategorie)."),
        nullptr, this, ID_FORCE, BUTTON_NORMAL | bottom, 0, 0, 0, 0, DEFAULT_PAD, DEFAULT_PAD, 6, 6);
    newButton = new buttonVariableVisualPush(
        buttonColumn,
        noCategories ? langText("New\tLearn new items from queue.\tLearn new items from queue.",
                                "Nowe\tUcz się nowych elementów z kolejki.\tUcz się nowych elementów z kolejki.")
                     : langText("New\tLearn new items from queue (right-mouse-click to select categories).\tLearn "
                                "new items from queue (right-mouse-click to select categories).",
                                "Nowe\tUcz się nowych elementów z kolejki (prawy przycisk myszy wybiera "
                                "kategorie).\tUcz się nowych elementów z kolejki (prawy przycisk myszy wybiera "
                                "kategorie)."),
        nullptr, this, ID_NEW, BUTTON_NORMAL | bottom, 0, 0, 0, 0, DEFAULT_PAD, DEFAULT_PAD, 20, 20);
    inputButton = new buttonVariableVisualPush(
        buttonColumn,
        langText("Input\tAdd new items (right-mouse-click to enable auto-grab-clipboard mode).\tAdd new items "
                 "(right-mouse-click to enable auto-grab-clipboard mode).",
                 "Dodaj\tDodaj nowe elementy (prawy przycisk myszy włącza tryb przechwytywania schowka).\tDodaj "
                 "nowe elementy (prawy przycisk myszy włącza tryb przechwytywania schowka)."),
        nullptr, this, ID_INPUT, BUTTON_NORMAL | bottom, 0, 0, 0, 0, DEFAULT_PAD, DEFAULT_PAD, 20, 20);
    // OK and Review both ask for all the height left, so they can't usefully be visible together:
    // OK, created first, would leave none for Review. create() shows Review and leaves OK hidden.
    okButton = new myButton(buttonColumn, "OK", nullptr, this, ID_OK, BUTTON_NORMAL | top | LAYOUT_FILL_Y, 0, 0, 0,
                            0, DEFAULT_PAD, DEFAULT_PAD, 7, 7);
    reviewButton = new buttonVariableVisualPush(
        buttonColumn,
        noCategories
            ? langText("Review\tExecute scheduled reviews for today.\tExecute scheduled reviews for today.",
                       "Nauka\tWykonaj zaplanowane na dziś powtórki.\tWykonaj zaplanowane na dziś powtórki.")
            : langText("Review\tExecute scheduled reviews for today (right-mouse-click to select "
                       "categories).\tExecute scheduled reviews for today (right-mouse-click to select categories).",
                       "Nauka\tWykonaj zaplanowane na dziś powtórki (prawy przycisk myszy wybiera kategorie).\tWykonaj "
                       "zaplanowane na dziś powtórki (prawy przycisk myszy wybiera kategorie)."),
        nullptr, this, ID_REVIEW, BUTTON_NORMAL | top | LAYOUT_FILL_Y, 0, 0, 0, 0, DEFAULT_PAD, DEFAULT_PAD, 15, 15);
    // Lists the thirteen buttons of the column. A button added above has to be added here too, or
    // it will be visible from the start.
    FXWindow* stateButtons[] = {stopButton,    hintButton,      okButton,        gradeButtons[0], gradeButtons[1],
                                gradeButtons[2], gradeButtons[3], gradeButtons[4], gradeButtons[5], reviewButton,
                                inputButton,   newButton,       forceButton};
    for (FXWindow* w : stateButtons) w->hide();
}

// Turns the menuRows table into widgets. Within a pane they appear in the order of their rows, so
// the layout of the menus is changed in the table and not here.
void vd_window::buildMenus() {
    // The panes are made before a row is read, because a title or cascade refers to its child pane
    // by index and may come before the rows that fill that pane.
    for (int i = 0; i < PANE_COUNT; i++) panes[i] = new FXMenuPane(this);
    for (int i = 0; i < MENU_ROWS; i++) {
        // entries shares its index with menuRows: a command or check from row i goes to
        // entries[i], while titles, cascades and separators leave their slot as it was. menuEntry
        // relies on this pairing and on those slots being null.
        const menuRow& row = menuRows[i];
        FXString text = row.english ? langText(row.english, row.polish) : "";
        switch (row.kind) {
        case MENU_TITLE: new FXMenuTitle(menuBar, text, nullptr, panes[row.child]); break;
        case MENU_CASCADE: new FXMenuCascade(panes[row.pane], text, nullptr, panes[row.child]); break;
        case MENU_COMMAND: entries[i] = new FXMenuCommand(panes[row.pane], text, nullptr, this, row.id); break;
        case MENU_CHECK: entries[i] = new FXMenuCheck(panes[row.pane], text, this, row.id); break;
        case MENU_SEPARATOR: new FXMenuSeparator(panes[row.pane]); break;
        }
    }
}

// Finds the widget of a command by walking the table. Rows that made no widget are passed over
// even if their id matches. When two rows share an id the earlier one wins, and an id in no row
// gives null, which callers must allow for.
FXMenuCommand* vd_window::menuEntry(FXSelector id) const {
    for (int i = 0; i < MENU_ROWS; i++)
        if (entries[i] && menuRows[i].id == static_cast<int>(id)) return entries[i];
    return nullptr;
}

// Builds the right-click menus of the text areas. The commands go straight to the area and not
// through the window, so each area needs a pane of its own: entries in a shared one would act on
// the same area wherever the click was.
void vd_window::buildPopups() {
    myText* areas[2] = {questionArea, answerArea};
    FXMenuPane** popups[2] = {&questionPopup, &answerPopup};
    for (int a = 0; a < 2; a++) {
        FXMenuPane* pane = *popups[a] = new FXMenuPane(this);
        myText* area = areas[a];
        // Only the question's menu has this entry. Its pointer is kept because a shortcut key is
        // shown on it although that key has no accelerator.
        if (a == 0)
            makeItAnswer = new FXMenuCommand(pane, langText("&Make It Answer", "Uczyń odpowiedzią"), nullptr, area,
                                             myText::ID_CLOZE);
        new FXMenuCommand(pane, langText("&Bold", "Pogrubienie"), nullptr, area, myText::ID_BOLD);
        new FXMenuCommand(pane, langText("&Underline", "Podkreślenie"), nullptr, area, myText::ID_UNDERLINE);
        new FXMenuCommand(pane, langText("Stri&ke Out", "Przekreślenie"), nullptr, area, myText::ID_STRIKEOUT);
        new FXMenuCommand(pane, langText("&Uppercase", "Wielkie litery"), nullptr, area, FXText::ID_UPPER_CASE);
        new FXMenuCommand(pane, langText("&Lowercase", "Małe litery"), nullptr, area, FXText::ID_LOWER_CASE);
        new FXMenuSeparator(pane);
        new FXMenuCommand(pane, langText("Cu&t\tCtrl+X", "Wytnij\tCtrl+X"), nullptr, area, FXText::ID_CUT_SEL);
        new FXMenuCommand(pane, langText("&Copy\tCtrl+C", "Kopiuj\tCtrl+C"), nullptr, area, FXText::ID_COPY_SEL);
        new FXMenuCommand(pane, langText("&Paste\tCtrl+V", "Wklej\tCtrl+V"), nullptr, area, FXText::ID_PASTE_SEL);
        new FXMenuCommand(pane, langText("Select &All\tCtrl+A", "Zaznacz wszystko\tCtrl+A"), nullptr, area,
                          FXText::ID_SELECT_ALL);
        new FXMenuSeparator(pane);
        // Undo and Redo go to the area's undoList, which also answers the update messages that
        // enable or grey out the entries. The pointers are kept by area, 0 for the question and 1
        // for the answer, so a bound key can be shown in both menus.
        popupUndo[a] = new FXMenuCommand(pane, langText("U&ndo\t\tUndo last change.", "Cofnij"), nullptr,
                                         &area->undoList, FXUndoList::ID_UNDO);
        popupRedo[a] = new FXMenuCommand(pane, langText("&Redo\t\tRedo last undo.", "Ponów"), nullptr,
                                         &area->undoList, FXUndoList::ID_REDO);
    }
    clearUndoLists();
}

// Creates the widgets on the display, sets up the idle screen, opens the database and only then
// shows the window. The remaining start-up work is queued at the end.
void vd_window::create() {
    mainWindowServices::create();
    // The two pop-ups are shells outside the window's widget tree, so they are created separately.
    questionPopup->create();
    answerPopup->create();
    hideEditButtons();
    hideSearchBar();
    for (FXButton* b : gradeButtons) b->hide();
    stopButton->hide();
    reviewButton->show();
    inputButton->show();
    forceButton->show();
    // The buttons shown and hidden above change what the column has to place, so its layout is
    // marked for a new pass.
    buttonColumn->recalc();
    // The folder must be open before the counters are refreshed, since they show numbers of items
    // in it. This call can end the process, in which case the main window never appears.
    openDataFolder();
    onRefreshCounters(this, 0, nullptr);
    showIdleText(nullptr);
    // Filled in only when the start is being timed. clock() counts processor time, in millionths
    // of a second on POSIX systems, so the factor 0.001 gives milliseconds: 250000 ticks read as
    // 250.
    if (startClock) {
        FXuint ticks = static_cast<FXuint>(clock() - *startClock);
        answerArea->setText(FXStringFormat("Started in %d miliseconds.", static_cast<int>(ticks * 0.001)));
    }
    // A stored height below 1 is no usable size. The height is then worked out from the default
    // height and the room between the window's top edge and the bottom of the screen, and the
    // width is kept.
    if (theApp->height < 1) resize(getWidth(), firstStartHeight(getDefaultHeight(), getRoot()->getHeight() - getY()));
    show(PLACEMENT_DEFAULT);
    if (theApp->maximized) maximize();
    queueStartChores();
}

// Opens startDataDir and falls back to the default folder when it can't be reached. vd_init
// returns a set of flags that are tested bit by bit, and a first result of zero, with none set, is
// what queues the splash. If the default folder can't be reached either, the process ends with
// status 1.
void vd_window::openDataFolder() {
    int result = vd_init(startDataDir);
    if (result == 0) getApp()->addChore(this, ID_SHOW_SPLASH);
    if (result & VD_LOCKED) raiseRunningCopy();
    if (result & VD_NOT_ACCESSIBLE) {
        // A folder named on the command line is not swapped for the default: the message names it
        // and the program stops. Going on would open a different database from the one asked for.
        if (dataDirFromCommandLine) {
            myMessageBox::warning(this, MBOX_OK, langText("Bad path", "Ścieżka niedostępna"),
                                  langText("Database directory given on command line (%s) is not available.",
                                           "Katalog bazy nauki podany w linii komend (%s) jest niedostępny."),
                                  startDataDir);
            ::exit(1);
        }
        // The default folder holds the user's data alone: created for the
        // user only (an existing one keeps its permissions).
        FXString fallback = defaultDataDir() + "/";
        // The result is not tested, because mkdir also fails when the folder already exists. The
        // second vd_init tells whether the folder can be used.
        mkdir(fallback.text(), 0700);
        // startDataDir owns memory from the malloc family. It gets a copy of the new path because
        // the buffer of fallback goes away at the end of this block.
        free(startDataDir);
        startDataDir = strdup(fallback.text());
        result = vd_init(startDataDir);
        if (result & VD_LOCKED) raiseRunningCopy();
        if (result & VD_NOT_ACCESSIBLE) {
            myMessageBox::error(this, MBOX_OK, langText("Error", "Błąd"), "%s",
                                langText("Directory is not accessible.", "Katalog jest niedostępny."));
            ::exit(1);
        }
        // Reached only after falling back. Without this flag the default folder counts as holding
        // a database already, and the user is told that it will be used.
        if (!(result & VD_XML_MARKED))
            myMessageBox::information(this, MBOX_OK, langText("Database Exists", "Baza istnieje"), "%s",
                                      langText("There is an existent Tessavoran database that will be used.",
                                               "Jest tu istniejąca baza Tessavoran, która zostanie użyta."));
    }
    // close() exports, saves and backs up only while this flag is set, so it is set after vd_init
    // has succeeded and not before.
    databaseOpen = true;
    warnIfStartedInFuture();
    set_title();
    getApp()->addChore(this, ID_SET_WM_PID);
}

// The text is an argument of "%s" and not the format itself, so a percent sign added to it would
// be printed as it stands. The box only informs; what happens next is up to the caller, as with
// the question in close().
void vd_window::warnCannotSave() {
    myMessageBox::error(
        this, MBOX_OK, langText("Cannot Save Database", "Nie można zapisać bazy na dysk"), "%s",
        langText("Warning: It's not possible to save database to disk.\nPlease ensure that:\n* you have enough free "
                 "disk space (at least few megabytes) on the partition;\n* no other application has opened a "
                 "Tessavoran database file.\n\nIf nothing helps: try to export your database (to network, another "
                 "hard disk, etc.),\nas soon as possible, using File->Export options, in order not to lose your data.",
                 "Uwaga: nie jest możliwe zapisanie bazy nauki na dysk.\nUpewnij się iż:\n* masz wystarczająco dużo "
                 "wolnego miejsca na dysku (przynajmniej kilka MB);\n* żadna inna aplikacja nie otwarła plików bazy "
                 "Tessavoran.\n\nJeśli nic nie pomaga: spróbuj wyeksportować swoją bazę nauki (na serwer Tessavoran, "
                 "inny dysk twardy, etc.),\njak najszybciej, używając którejś opcji z File->Eksport, aby nie stracić "
                 "danych."));
}

// Ends the program in stages and returns FALSE when the base class's close has not been run. A
// transfer or modal window is stopped first and the exit queued again. After that come the network
// export, the window geometry, the final save, the backup, the settings and the base class. The
// export needs the open database, and the settings are written after the steps that may change
// them.
FXbool vd_window::close(FXbool notify) {
    // A transfer below this call ends first; the exit comes back once it has,
    // and saves the database as the transfer left it. A signal comes in
    // whatever loop runs: a box or dialog open waits in a loop of its own,
    // and the code that opened it goes on with this window once it returns,
    // so that loop ends first, as if cancelled (the progress dialog's loop
    // is the transfer's, which ends with it), and the exit comes again from
    // the loop below.
    FXWindow* modal = getApp()->getModalWindow();
    // Example with a message box open: stopModal makes the box return 0, this call returns FALSE,
    // and the code that opened the box finishes. The queued chore then reaches onCmdExit, which
    // calls close() again, now with nothing modal. If another box has opened meanwhile, the round
    // repeats.
    if (netCommandRunning || modal) {
        if (netCommandRunning) abort_net_operation();
        if (modal && modal != progressDialog) getApp()->stopModal(modal, 0);
        getApp()->addChore(this, ID_EXIT);
        return FALSE;
    }
    // The commands are sent through handle(), so their handlers run here and now instead of being
    // queued. They work on the open database and so stand before vd_deinit. A netmode of -1 sends
    // the synchronising command.
    if (databaseOpen) {
        // The server gets the database first when the network mode says so.
        if (exportDueOnExit(theApp->netmode, theApp->lastnetworkexport, vd_now(), next_elem(nullptr) != nullptr))
            handle(this, FXSEL(SEL_COMMAND, ID_NETWORK_EXPORT), nullptr);
        if (theApp->netmode == -1) handle(this, FXSEL(SEL_COMMAND, ID_NETWORK_AUTOSYNC), nullptr);
    }
    theApp->maximized = isMaximized();
    // A maximized window would report its enlarged size. Keeping the older numbers lets the next
    // start show the former geometry and maximize from there, as create() does.
    if (!theApp->maximized) {
        theApp->x = getX();
        theApp->y = getY();
        theApp->width = getWidth();
        theApp->height = getHeight();
    }
    if (databaseOpen) {
        // The final save follows the one under way and reports for both.
        finishBackgroundSave();
        // A result of 2 is the failed save, with the data still loaded, so there is something to
        // ask about. Other results go on to the backup.
        if (vd_deinit(0) == 2) {
            // Answered by the timer, when a signal asked to end, the question
            // keeps the window open with everything loaded.
            warnCannotSave();
            // Staying keeps everything loaded for another try; leaving keeps
            // the folder as the last good save left it.
            if (myMessageBox::question(this, MBOX_YES_NO_DEFAULT_NO,
                                       langText("Cannot Save Database", "Nie można zapisać bazy na dysk"), "%s",
                                       langText("Close Tessavoran without saving?\nThe changes made since the last "
                                                "successful save will be lost.",
                                                "Zamknąć Tessavoran bez zapisu?\nZmiany wprowadzone od ostatniego "
                                                "udanego zapisu zostaną utracone.")) != MBOX_CLICKED_YES) {
                // Left running, the timer started for a signal would dismiss each later dialog of
                // this window, which now stays open, about 50 ms after it appeared.
                getApp()->removeTimeout(this, ID_END_EXIT_BOXES);
                return FALSE;
            }
            // Leaving without a save: the lock file is removed here directly, and the backup and
            // settings below are passed over. The event loop is told to end with status 1. FALSE
            // is returned because this path does not go through the base class's close.
            remove_lockfile();
            databaseOpen = false;
            getApp()->removeTimeout(this, ID_END_EXIT_BOXES);
            getApp()->exit(1);
            return FALSE;
        }
        databaseOpen = false;
        autosaveFlags = 0;
        // Follows vd_deinit so that the backup is made after the final save. The settings come
        // last and take along the geometry stored above.
        writeBackup();
        theApp->saveSettings();
    }
    getApp()->removeTimeout(this, ID_END_EXIT_BOXES);
    return mainWindowServices::close(notify);
}

// Serves the Exit command, the signals and the retry chore, which the message map all sends here.
// Whatever happens it returns 1, which tells FOX that the message has been handled.
long vd_window::onCmdExit(FXObject*, FXSelector sel, void*) {
    // A signal asks to end without anyone's click: a box that the exit
    // opens from now on is answered as one open now is.
    if (FXSELTYPE(sel) == SEL_SIGNAL) {
        // Removing before adding leaves a single timer however many signals arrive; a further
        // signal just restarts the 50 ms wait.
        getApp()->removeTimeout(this, ID_END_EXIT_BOXES);
        getApp()->addTimeout(this, ID_END_EXIT_BOXES, END_EXIT_BOXES_MS);
    }
    // A network operation waiting below this handler ends first; the exit
    // comes back once it has.
    if (netBusy) {
        // Asks the network code to give up. The operation lies below this call on the stack and
        // can't end until the handler returns, hence the return here and the chore that tries the
        // exit again. If the operation is still running by then, this branch is taken once more.
        net_abort = 1;
        getApp()->addChore(this, ID_EXIT);
        return 1;
    }
    // The result can be ignored: when close() returns FALSE it has queued its own retry, the user
    // has chosen to stay, or the application has already been told to end.
    close(TRUE);
    return 1;
}

// Comes back every END_EXIT_BOXES_MS of an exit a signal asked for, until
// the exit is done: the box open then ends as if cancelled, as close() ends
// one open when the signal came (the progress dialog goes with its
// transfer). A timer, not a chore: a chore that comes back at every idle
// moment would keep the processor busy for as long as the transfer waits.
long vd_window::onEndExitBoxes(FXObject*, FXSelector, void*) {
    // Ends one modal window per tick, so nested boxes go one after another from the inside out.
    // With none open the tick only sets the next one. A FOX timeout fires once, which is why it is
    // added again; close() ends the series by removing it.
    FXWindow* modal = getApp()->getModalWindow();
    if (modal && modal != progressDialog) getApp()->stopModal(modal, 0);
    getApp()->addTimeout(this, ID_END_EXIT_BOXES, END_EXIT_BOXES_MS);
    return 1;
}

long vd_window::onRefreshTitle(FXObject*, FXSelector, void*) {
    set_title();
    return 1;
}

// The value behind a check of the toggle family, and how a flip changes it.
static bool toggleValue(FXSelector id, bool addToQueue) {
    // Translates a check's id into its setting, both for showing and for flipping it. addToQueue
    // is passed in because it belongs to the window and not to theApp. The last three ids have an
    // update entry in the message map but command handlers of their own, so onCmdToggle does not
    // list them.
    switch (id) {
    case vd_window::ID_EXEC_TAGS: return theApp->exectags;
    case vd_window::ID_RANDOM_QUEUE: return theApp->randomqueue;
    case vd_window::ID_QUOTES_ON_START: return theApp->quotes;
    case vd_window::ID_SPLASH: return theApp->splash;
    case vd_window::ID_BEEP: return beepEnabled(theApp);
    case vd_window::ID_CHECK_VERSION: return theApp->check_version != 0;
    case vd_window::ID_MIX_REVIEWS: return theApp->mixreviewsfromdifferentcategories;
    case vd_window::ID_ADD_TO_QUEUE: return addToQueue;
    case vd_window::ID_SYNC_MEDIA: return theApp->sync_multimedia_during_netsync;
    // Inverted: the check speaks of using categories while the setting holds the opposite, so a
    // true alwaysdefaultcat shows as unchecked.
    case vd_window::ID_USE_CATEGORIES: return !theApp->alwaysdefaultcat;
    case vd_window::ID_QA_AUTOSCALE: return theApp->qaautoscaling;
    case vd_window::ID_ALWAYS_ON_TOP: return theApp->always_on_top;
    }
    return false;
}

// Sets the opposite of the stored value and ignores the state the sender passes; onUpdToggle then
// brings the widget into line. A new check needs a case here and in toggleValue. Without one here,
// a click would change nothing.
long vd_window::onCmdToggle(FXObject*, FXSelector sel, void*) {
    FXSelector id = FXSELID(sel);
    bool on = !toggleValue(id, addToQueue);
    switch (id) {
    case ID_EXEC_TAGS: theApp->exectags = on; break;
    case ID_RANDOM_QUEUE: theApp->randomqueue = on; break;
    case ID_QUOTES_ON_START: theApp->quotes = on; break;
    case ID_SPLASH: theApp->splash = on; break;
    case ID_BEEP: theApp->reg().writeIntEntry("SETTINGS", "beep", on ? 1 : 0); break;
    // A number used as a switch: toggleValue takes any nonzero value as on. Switching on writes
    // 10800, so a different nonzero value is not restored by turning the check off and on.
    case ID_CHECK_VERSION: theApp->check_version = on ? 10800 : 0; break;
    case ID_MIX_REVIEWS: theApp->mixreviewsfromdifferentcategories = on; break;
    case ID_ADD_TO_QUEUE: addToQueue = on; break;
    case ID_SYNC_MEDIA: theApp->sync_multimedia_during_netsync = on; break;
    }
    return 1;
}

// FOX asks for this when it updates its widgets. The answer goes back as ID_CHECK or ID_UNCHECK,
// which check buttons and menu checks both understand, so one handler serves either kind of
// sender.
long vd_window::onUpdToggle(FXObject* sender, FXSelector sel, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, toggleValue(FXSELID(sel), addToQueue) ? ID_CHECK : ID_UNCHECK), nullptr);
    return 1;
}

// The number is the pointer argument itself, not something it points to, so it must not be
// dereferenced. FXival is as wide as a pointer, which makes the first cast exact.
long vd_window::onCmdDuplicateAll(FXObject*, FXSelector, void* ptr) {
    theApp->duplicate_all = static_cast<int>(reinterpret_cast<FXival>(ptr));
    return 1;
}

// The way back differs from onCmdDuplicateAll: ID_SETINTVALUE expects the address of an int, which
// a local can supply because handle() runs at once.
long vd_window::onUpdDuplicateAll(FXObject* sender, FXSelector, void*) {
    FXint value = theApp->duplicate_all;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETINTVALUE), &value);
    return 1;
}

// Writes 1 whatever the sender's state, so a repeated command has the same effect as one.
long vd_window::onCmdNoNetExportWarning(FXObject*, FXSelector, void*) {
    theApp->reg().writeIntEntry("SETTINGS", "dont_show_warn_after_net_export", 1);
    return 1;
}

long vd_window::onCmdUpdateGradeButtons(FXObject*, FXSelector, void* ptr) {
    // The argument is the row chosen in the list. In English row 1 is stored as 1, digits, and row
    // 2 as 2, letters. In Polish row 1 is stored as 2, while row 0 stays 0 and gradeCaption gives
    // digits for it.
    int mode = static_cast<int>(reinterpret_cast<FXival>(ptr));
    // The Polish words are the digits already: its second row means the letters.
    theApp->grades_buttons_mode = interfaceLanguage == 2 && mode == 1 ? 2 : mode;
    setGradeLabels();
    return 1;
}

// Reads the column's actual width after the splitter has moved; buildButtonColumn starts from this
// setting.
long vd_window::onCmdButtonsSplitter(FXObject*, FXSelector, void*) {
    theApp->grades_width = buttonColumn->getWidth();
    return 1;
}

// Flips the setting and leaves the sender alone. onUpdAndViceVersa sets the look of whatever
// widget carries this id from the same setting, so several such widgets can't drift apart.
long vd_window::onCmdAndViceVersa(FXObject*, FXSelector, void*) {
    theApp->and_vice_versa = !theApp->and_vice_versa;
    return 1;
}

// On the tool button ID_CHECK shows as pressed in, on a menu check as a mark.
long vd_window::onUpdAndViceVersa(FXObject* sender, FXSelector, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, theApp->and_vice_versa ? ID_CHECK : ID_UNCHECK), nullptr);
    return 1;
}
