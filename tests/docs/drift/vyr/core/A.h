#pragma once
// Window: vyr/core/forms/A.h
// What window A shows.
namespace vyr {
void DoThing();
}
