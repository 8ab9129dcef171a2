#pragma once
// Window C, which names no logic.
