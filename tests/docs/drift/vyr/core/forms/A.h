#pragma once
// Logic: vyr/core/A.h
// Window A.
