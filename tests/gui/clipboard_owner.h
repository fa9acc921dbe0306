// Another program that copies texts: a child process with an X connection of
// its own takes the CLIPBOARD selection for each text it is given and serves
// it to whoever asks, as any X program does after Ctrl+C. The window under
// test sees it only through the X server.
#pragma once
#include <fx.h>
#include <string>
#include <sys/types.h>

namespace gui {

class ClipboardOwner {
public:
    // Which text types the owner offers.
    enum Types { UTF8_AND_LATIN1, LATIN1_ONLY };
    ClipboardOwner(FXApp* app, Types types = UTF8_AND_LATIN1);
    ~ClipboardOwner();
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // Copies text (UTF-8): returns once the child owns the clipboard with it.
    void copy(const std::string& text);
    // Gives the clipboard up: nobody owns it afterwards.
    void release();
    // Requests for the text the child has answered so far.
    int served();

private:
    void send(unsigned kind, const std::string& text);

    pid_t child_ = -1;   // the owning process
    int toChild_ = -1;   // commands: a kind, a length and the text
    int fromChild_ = -1; // after each command: the number of texts served
};

}  // namespace gui
