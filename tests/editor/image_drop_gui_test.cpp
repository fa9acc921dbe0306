// Dropping with the mouse on an item image view: a file manager's image
// address reaches the main window as a path, a text file's does nothing.
#include "editor/image_viewer.h"
#include "editor_gui_fixture.h"

namespace {

using editor_test::Recorder;

// A stand-in for a file manager's file: dragged with the left button, it
// offers its text as UTF-8.
class DragSource : public FXLabel {
    FXDECLARE(DragSource)
protected:
    DragSource() {}

public:
    DragSource(FXComposite* p, const FXString& text)
        : FXLabel(p, text, nullptr, FRAME_RAISED | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 200, 60), payload(text) {
        enable();
    }
    long onPress(FXObject*, FXSelector, void*) {
        grab();
        return 1;
    }
    long onMotion(FXObject*, FXSelector, void* ptr) {
        FXEvent* e = static_cast<FXEvent*>(ptr);
        if (!grabbed()) return 0;
        if (!isDragging()) {
            FXDragType type = utf8Type;
            beginDrag(&type, 1);
        }
        handleDrag(e->root_x, e->root_y, DRAG_COPY);
        return 1;
    }
    long onRelease(FXObject*, FXSelector, void*) {
        ungrab();
        if (isDragging()) endDrag(didAccept() != DRAG_REJECT);
        return 1;
    }
    long onRequest(FXObject*, FXSelector, void* ptr) {
        if (static_cast<FXEvent*>(ptr)->target != utf8Type) return 0;
        setDNDData(FROM_DRAGNDROP, utf8Type, payload);
        return 1;
    }

    FXString payload;  // what the drop delivers
};

FXDEFMAP(DragSource) DragSourceMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, DragSource::onPress),
    FXMAPFUNC(SEL_MOTION, 0, DragSource::onMotion),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, DragSource::onRelease),
    FXMAPFUNC(SEL_DND_REQUEST, 0, DragSource::onRequest),
};
FXIMPLEMENT(DragSource, FXLabel, DragSourceMap, ARRAYNUMBER(DragSourceMap))

class ImageDropWithPointer : public gui::GuiTest {
protected:
    // Drags source onto the view with the real pointer, the window raised
    // above other tests' windows first.
    void dragOnto(DragSource* source, FXWindow* view) {
        input().focus(view);
        settle();
        input().moveTo(source);
        input().pressButton(1);
        runUntilIdle();
        for (int step = 1; step <= 8; step++) {
            input().moveTo(source, source->getWidth() / 2 + step * 5, source->getHeight() / 2);
            runUntilIdle();
        }
        input().moveTo(view);
        runUntilIdle();
        input().moveTo(view, view->getWidth() / 2 + 3, view->getHeight() / 2 + 3);
        settleDrag();
        input().releaseButton(1);
        EXPECT_TRUE(runUntil([&] { return app()->getDragWindow() == nullptr; })) << "the drag ended";
        // The drop asks the source for its data through the X server.
        settleDrag();
    }
};

TEST_F(ImageDropWithPointer, ImageFileAddressBecomesAPathForTheMainWindow) {
    Recorder mainWindow;
    // In a corner of the screen, away from the windows other tests centre.
    FXMainWindow* window = new FXMainWindow(app(), "Drop", nullptr, nullptr, DECOR_ALL, 0, 800, 600, 200);
    FXHorizontalFrame* row = new FXHorizontalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    DragSource* photo = new DragSource(row, "file:///home/u/Holiday.JPG");
    DragSource* notes = new DragSource(row, "file:///home/u/notes.txt");
    imageViewer* view = new imageViewer(row, 2, true, &mainWindow, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    window->create();
    window->show(PLACEMENT_DEFAULT);
    settle();

    dragOnto(photo, view);
    ASSERT_TRUE(runUntil([&] { return !mainWindow.got.empty(); }));
    ASSERT_EQ(mainWindow.got.size(), 1u);
    EXPECT_EQ(mainWindow.got[0].id, (FXuint)mainWindowIds::ID_DROP_IMAGE);
    EXPECT_EQ(mainWindow.got[0].text, "/home/u/Holiday.JPG");

    dragOnto(notes, view);
    EXPECT_EQ(mainWindow.got.size(), 1u);
    delete window;
}

}  // namespace
