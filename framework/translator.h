// The translator the toolkit asks for the texts of its own dialogs (file,
// folder, colour and font dialogs, message boxes): Polish texts when the
// interface language is Polish.
#pragma once
#include <fx.h>
#include <FXTranslator.h>

class tnTr : public FXTranslator {
  FXDECLARE(tnTr)
protected:
  tnTr() {}

public:
  explicit tnTr(FXApp* app) : FXTranslator(app) {}
  // The Polish text of message when the language is 2 and one is known, else
  // message itself; context and hint are not looked at.
  virtual const FXchar* tr(const FXchar* context, const FXchar* message, const FXchar* hint = NULL) const;
};
