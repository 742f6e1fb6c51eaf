// The name each entry of a report shows, so that every line tells its file
// apart from the others.
#pragma once

#include <string>
#include <vector>

#include "Entries.h"

// Each entry's file name, escaped (rtl::ShownName). Where two entries would
// show the same name, each shows as many of its last folders as it takes to
// tell them apart, joined by the platform's separator, and the whole path
// where they are that alike; a path given twice shows alike. Where two
// names differ but would look the same (canonically equivalent, or equal
// once spaces of other widths are read as spaces), each spells out the
// characters between the parts they share. A name that is unique stays as
// it is. Nothing is cut: a long line is the box's to wrap.
std::vector<std::u16string> ReportNames(const std::vector<TEntry>& entries);
