#pragma once
// The number of the program with its texts and its arithmetic.

#include "formula/decnumarith.h"
#include "formula/decnumber.h"
#include "formula/decnumtext.h"
