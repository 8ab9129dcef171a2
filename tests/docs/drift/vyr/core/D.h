#pragma once
// A header the room README does not name.
