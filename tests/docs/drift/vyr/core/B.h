#pragma once
// Window: vyr/core/forms/C.h
// The logic of a window that does not know it.
