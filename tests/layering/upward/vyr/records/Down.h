#pragma once
// A records file that reaches down, as it may.
#include "vyr/program/Up.h"
