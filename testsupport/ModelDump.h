// The whole model as text, one field or record a line, for tests that
// compare a model with a checked-in expected text: a difference shows as a
// line in a diff instead of one of a hundred field checks.
#pragma once

#include <string>

#include "JwwGaibu.h"

// UTF-8. Numbers with all their digits (%.17g); texts quoted. Lists give
// their count and length, then their first count elements; the long tables
// (RGB, indicated points, layer groups and layers) only the entries that
// differ from the default.
std::string DumpModel(const TJGdata& jg);
