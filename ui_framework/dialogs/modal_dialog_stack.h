// The order in which the open modal dialogs were shown, so that the back key reaches only the
// dialog shown last, once per frame, however many dialogs are open.
#pragma once

namespace Quarn {

class IModalDialog;

class ModalDialogStack {
 public:
  // Puts `dialog` on top (moving it there when it is already open).
  static void Push(IModalDialog* dialog);
  static void Remove(IModalDialog* dialog);
  // The dialog shown last that is still open, or null.
  static IModalDialog* Top();
  // True for the top dialog, once per frame: a dialog that closes on the back key must not let
  // the one below answer the same press.
  static bool ClaimBackKey(IModalDialog* dialog);
};

}  // namespace Quarn
