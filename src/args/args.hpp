#pragma once
// Generic command-line machinery: a table that defines the commands, the matcher that reads an
// argument vector against it (help, version and usage-error screens included) and the colour rules.

#include "args/colour.hpp"
#include "args/definition.hpp"
#include "args/matcher.hpp"
