// The child keeps one window, owns CLIPBOARD while it holds a text and
// answers SelectionRequest events until its command pipe closes.
#include "gui/clipboard_owner.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gui {

namespace {

// Runs a second X client in a forked child, so that a test can paste from a clipboard owned by
// another program. Two pipes join the processes: copy(), release() and served() each send a head
// of kind and text length, then the text, and wait for one number in reply. The child's loop
// serves selection requests between commands and replies only after the X server has handled the
// command, so a change of owner is in force when the call returns. Closing the command pipe ends
// the child.
enum : unsigned { COMMAND_COPY = 1, COMMAND_RELEASE = 2, COMMAND_COUNT = 3 };

// A pipe may deliver fewer bytes than asked for, so this reads on until the length is reached.
// False means the pipe ended or failed first; a length of 0 succeeds without reading.
bool readAll(int fd, void* buffer, size_t length) {
    char* p = static_cast<char*>(buffer);
    while (length > 0) {
        ssize_t n = read(fd, p, length);
        if (n <= 0) return false;
        p += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Writes on after a partial write and gives up at the first failure, without reporting it.
void writeAll(int fd, const void* buffer, size_t length) {
    const char* p = static_cast<const char*>(buffer);
    while (length > 0) {
        ssize_t n = write(fd, p, length);
        if (n <= 0) return;
        p += n;
        length -= static_cast<size_t>(n);
    }
}

// UTF-8 to Latin-1, '?' for characters outside it.
std::string latin1Of(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            i++;
            continue;
        }
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
        // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3
        // following bytes.
        unsigned code = c & (0x3F >> extra);
        // C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9, which fits Latin-1; C4 85 gives 0x105 and
        // becomes '?'. The size check stops at a sequence cut off by the end of the text.
        for (int k = 1; k <= extra && i + k < utf8.size(); k++) code = code << 6 | (utf8[i + k] & 0x3F);
        out += code <= 0xFF ? static_cast<char>(code) : '?';
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

struct Owner {
    Display* display = nullptr;
    Window window = None;
    Atom clipboard = None, targets = None, utf8 = None;
    bool latin1Only = false;
    std::string text;    // UTF-8
    // True from a copy until a release, or until another client takes the selection.
    bool owning = false;
    // Counts the times the text itself was handed over; a TARGETS query or a refusal does not
    // count.
    int served = 0;

    // Every request gets a reply, since the requestor waits for one; a reply whose property is
    // None is a refusal.
    void answer(const XSelectionRequestEvent& request) {
        XSelectionEvent reply = {};
        reply.type = SelectionNotify;
        reply.display = request.display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        // A requestor of the old convention names no property; the target's name then serves as
        // the property.
        reply.property = request.property == None ? request.target : request.property;
        if (!owning || request.selection != clipboard) {
            reply.property = None;
        } else if (request.target == targets) {
            // UTF8_STRING has to stay last: a Latin-1 only owner offers just the first two
            // entries.
            Atom offered[3] = {targets, XA_STRING, utf8};
            XChangeProperty(display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(offered), latin1Only ? 2 : 3);
        } else if (request.target == utf8 && !latin1Only) {
            XChangeProperty(display, request.requestor, reply.property, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
            served++;
        } else if (request.target == XA_STRING) {
            std::string latin1 = latin1Of(text);
            XChangeProperty(display, request.requestor, reply.property, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
            served++;
        } else {
            reply.property = None;
        }
        // Sent after the property is written, because the requestor reads the property as soon as
        // this event arrives.
        XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        // The loop may go to sleep in poll() next, so the reply must not stay in Xlib's output
        // buffer.
        XFlush(display);
    }

    void drainEvents() {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) answer(event.xselectionrequest);
            if (event.type == SelectionClear) owning = false;
        }
    }
};

// Never returns, so the forked child cannot run on into the test program's own code.
[[noreturn]] void runOwner(const char* displayName, bool latin1Only, int commands, int replies) {
    Display* display = XOpenDisplay(displayName);
    // _exit() leaves out the exit handlers and stdio buffers copied from the parent.
    if (!display) _exit(2);
    Owner owner;
    owner.display = display;
    owner.window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    owner.clipboard = XInternAtom(display, "CLIPBOARD", False);
    owner.targets = XInternAtom(display, "TARGETS", False);
    owner.utf8 = XInternAtom(display, "UTF8_STRING", False);
    owner.latin1Only = latin1Only;
    XFlush(display);
    pollfd fds[2] = {{commands, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
    for (;;) {
        // Runs before each poll(), because Xlib may already hold events in its own queue, read
        // during XSync for instance, and the socket would not show those as waiting.
        owner.drainEvents();
        if (poll(fds, 2, 100) < 0) continue;
        // A timeout or an X event alone goes back to drainEvents(). POLLHUP is let through so that
        // the read below meets the end of the pipe and leaves the loop.
        if (!(fds[0].revents & (POLLIN | POLLHUP))) continue;
        uint32_t head[2];
        if (!readAll(commands, head, sizeof head)) break;
        std::string text(head[1], '\0');
        if (head[1] && !readAll(commands, &text[0], head[1])) break;
        if (head[0] == COMMAND_COPY) {
            owner.text = text;
            owner.owning = true;
            XSetSelectionOwner(display, owner.clipboard, owner.window, CurrentTime);
        } else if (head[0] == COMMAND_RELEASE) {
            owner.owning = false;
            XSetSelectionOwner(display, owner.clipboard, None, CurrentTime);
        }
        // A round trip to the server before the reply, so that the parent goes on only when the
        // new owner is set.
        XSync(display, False);
        int32_t served = owner.served;
        writeAll(replies, &served, sizeof served);
    }
    XCloseDisplay(display);
    _exit(0);
}

}  // namespace

ClipboardOwner::ClipboardOwner(FXApp* app, Types types) {
    int commands[2], replies[2];
    if (pipe(commands) != 0 || pipe(replies) != 0) {
        perror("pipe");
        return;
    }
    const char* displayName = DisplayString(static_cast<Display*>(app->getDisplay()));
    // Empties the stdio buffers first, so that the child does not get a copy of output still
    // waiting in them.
    fflush(nullptr);
    child_ = fork();
    if (child_ == 0) {
        // The child must give up its copy of the write end; while it held one, it would never see
        // the command pipe end.
        close(commands[1]);
        close(replies[0]);
        runOwner(displayName, types == LATIN1_ONLY, commands[0], replies[1]);
    }
    close(commands[0]);
    // With only the child holding this end, a read of the reply fails instead of waiting forever
    // if the child is gone.
    close(replies[1]);
    toChild_ = commands[1];
    fromChild_ = replies[0];
}

ClipboardOwner::~ClipboardOwner() {
    // Must come before waitpid(): the child leaves its loop only when this pipe closes.
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
    if (child_ > 0) waitpid(child_, nullptr, 0);
}

void ClipboardOwner::send(unsigned kind, const std::string& text) {
    uint32_t head[2] = {kind, static_cast<uint32_t>(text.size())};
    writeAll(toChild_, head, sizeof head);
    writeAll(toChild_, text.data(), text.size());
}

void ClipboardOwner::copy(const std::string& text) {
    send(COMMAND_COPY, text);
    // The reply is read only to wait for the child; its count is not used.
    int32_t served = 0;
    readAll(fromChild_, &served, sizeof served);
}

void ClipboardOwner::release() {
    send(COMMAND_RELEASE, "");
    int32_t served = 0;
    readAll(fromChild_, &served, sizeof served);
}

int ClipboardOwner::served() {
    send(COMMAND_COUNT, "");
    // Stays 0 if no reply arrives.
    int32_t served = 0;
    readAll(fromChild_, &served, sizeof served);
    return served;
}

}  // namespace gui
