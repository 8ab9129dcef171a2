#include "vyr/core/session/ShippedDefinitions.h"

#include "platform/db/Database.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/SessionFiles.h"

namespace vyr::shippeddefinitions {

namespace {

std::string VersionText(int32_t version) {
  return version == 0 ? "no definitions version (an earlier build made it)"
                      : "definitions version " + std::to_string(version);
}

// "<stem>-v<version>.db" beside file, or with "-2", "-3", ... when taken.
fs::path Beside(const fs::path& file, int32_t version) {
  const std::string stem = file.stem().string() + "-v" + std::to_string(version);
  fs::path name = file.parent_path() / (stem + ".db");
  for (int n = 2; fs::exists(name); ++n) name = file.parent_path() / (stem + "-" + std::to_string(n) + ".db");
  return name;
}

}  // namespace

int32_t VersionOf(const fs::path& db) { return platform::db::UserVersion(db.string()); }

Outcome BringUpToDate(const fs::path& shipped, const fs::path& local, bool keepsUserTables) {
  if (!fs::is_regular_file(shipped) || !fs::is_regular_file(local)) return {};
  const int32_t now = VersionOf(shipped), had = VersionOf(local);
  if (had >= now) return {};
  const std::string older = local.string() + " has " + VersionText(had) + ", older than the shipped " +
                            shipped.string() + " (" + VersionText(now) + ")";
  try {
    if (!keepsUserTables) {
      // The old file is whole beside the folder's before the shipped one
      // takes its name; the compaction also settles a journal it had.
      const fs::path kept = Beside(local, had);
      platform::db::CompactDatabase(local.string(), kept.string());
      const fs::path copy = local.parent_path() / ("." + local.filename().string() + ".shipped");
      sessionfiles::RemoveDatabase(copy);
      sessionfiles::CopyIfMissing(shipped, copy);
      sessionfiles::ReplaceWith(copy, local);
      return {older + ": the shipped definitions took its place; the old file is kept as " + kept.string() + ".",
              true};
    }
    // The editors change these tables: the user decides.
    const fs::path offered = local.parent_path() / (local.stem().string() + "-v" + std::to_string(now) + ".db");
    const bool placed = sessionfiles::CopyIfMissing(shipped, offered);
    return {older + ": your tables stay; the shipped file is beside it as " + offered.string() +
                ". To take it, end the program and put it in " + local.filename().string() + "'s place.",
            placed};
  } catch (const vb::RuntimeError& e) {
    // A folder that takes no new file still opens on what it holds.
    return {older + ", and the shipped file could not be brought in: " + e.Description(), false};
  }
}

}  // namespace vyr::shippeddefinitions
