// The constant command-descriptor table, laid out from the per-code rows.
#include "engine/descriptor_rows.h"

namespace {
#include "engine/descriptor_entries.inc"
}  // namespace

constinit const DescriptorTable g_BuiltInCommandDescriptors = BuildDescriptorTable(kDescriptorEntries);
