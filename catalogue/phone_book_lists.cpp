#include "catalogue/phone_book_lists.h"

int32_t g_ListSize = 0;

int RenderSpeedDialList(uint16_t) { return 1; }
int RenderExtensionList(uint16_t, int) { return 1; }
int MeasureSpeedDialList(int) { return 1; }
