// The About box: the program's picture beside its name, version and build
// date, links to the web site and the authors, what the program does and
// what it is built with; one Close button.
#pragma once
#include <fx.h>

// The build date as year-month-day ("2013-07-12") from a compiler date text
// of the form "Jul 12 2013" (a day below 10 may be led by a space); a month
// the text does not name gives "00".
FXString buildDateFrom(const char* compilerDate);
// The date this program was built.
FXString buildDate();

// The product's web site in the interface language.
const char* productWebsite();

class aboutBox : public FXDialogBox {
    FXDECLARE(aboutBox)
protected:
    aboutBox() {}

private:
    aboutBox(const aboutBox&);
    aboutBox& operator=(const aboutBox&);

public:
    explicit aboutBox(FXWindow* owner);
    virtual ~aboutBox();

    FXLabel* versionLabel = nullptr;      // "Tessavoran 1.5.3, <date>" and the credits
    FXLabel* descriptionLabel = nullptr;  // what the program does, and what it uses
    FXButton* closeButton = nullptr;      // "&Close", focused; accepts

private:
    FXIcon* picture = nullptr;  // ours: the program's picture
};
