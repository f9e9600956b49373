/*
 * Defines the zero-initialized storage for the status and information values that system_info.h
 * declares.
 */
#include "handlers/system_info.h"

uint8_t g_Status021[2];
uint8_t g_Status9410[1];
uint16_t g_InfoStatusWords[kInfoStatusWords];
uint8_t g_InfoTexts[kInfoTexts][kInfoTextSize];
uint8_t g_InfoTerminalRecords[kInfoTerminalItems];
