#include "app/dial_up_dialog.h"

// The dialog itself follows; until then the remote menu's call shows nothing.
int RunDialUpDialog(QWidget*, int) { return 2; }
