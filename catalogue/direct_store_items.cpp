/*
 * Defines the 32-byte second slot card-type table that the header declares.
 */
#include "catalogue/direct_store_items.h"

uint8_t g_SlotCardTypeCopy[kSlotCardTypeCopyBytes];
