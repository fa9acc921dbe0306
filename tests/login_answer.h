// The answer a user gives the server login dialog, shared by the dialog's own
// tests and the network commands' that meet it.
#pragma once
#include "gui/find_widget.h"
#include "gui/modal_seam.h"
#include "gui/real_input.h"
#include <fxkeys.h>
#include <string>

// Types the login name (unless empty) and the password as a user does, Enter
// after each, once the password field holds the password and has the focus.
inline gui::ModalSeam::Answer typeServerLogin(gui::RealInput& input, const std::string& name,
                                              const std::string& password) {
    auto passwordField = [](FXTopWindow* d) {
        return static_cast<FXTextField*>(gui::findWidget(d, [](FXWindow* w) {
            return w->isMemberOf(FXMETACLASS(FXTextField)) &&
                   (static_cast<FXTextField*>(w)->getTextStyle() & TEXTFIELD_PASSWD);
        }));
    };
    return gui::ModalSeam::when(
        [&input, name, password](FXTopWindow* d) {
            input.focus(d);
            if (!name.empty()) {
                input.type(name);
                input.tapKey(KEY_Return);
            }
            input.type(password);
        },
        [passwordField, password](FXTopWindow* d) {
            FXTextField* field = passwordField(d);
            return field && field->getText() == password.c_str() && field->hasFocus();
        },
        [&input](FXTopWindow*) { input.tapKey(KEY_Return); });
}
