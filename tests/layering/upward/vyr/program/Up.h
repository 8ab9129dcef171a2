#pragma once
// A program file that reaches up into the records.
#include "vyr/core/Model.h"
#include "vyr/records/Catalog.h"
