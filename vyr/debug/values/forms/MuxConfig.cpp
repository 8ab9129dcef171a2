/*
 * Edits a multiplexer code as hexadecimal text that is typed or picked from a table. A picked key
 * only replaces the text in the box, so it passes through the same check as a typed one before
 * Coded turns it into a byte.
 */
#include "vyr/debug/values/forms/MuxConfig.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/Text.h"
#include "platform/ui/Twips.h"
#include "vyr/editors/forms/Seek.h"

namespace vyr::debug::values {

MuxConfig::MuxConfig(ValueEditorEnv& env) : EntryForm(env, "MuxConfig", "Configeration Of MUX", 6705, 1875) {
  // Narrows the base class's box so that it ends at 1935 twips, clear of the button at 2055.
  platform::ui::PlaceTwips(txtIn, 120, 120, 1815, 375);
  cmdLookup = new QPushButton(QStringLiteral("Look Up"), this);
  cmdLookup->setObjectName(QStringLiteral("cmdLookup"));
  cmdLookup->setAutoDefault(false);
  platform::ui::PlaceTwips(cmdLookup, 2055, 120, 1215, 375);
  connect(cmdLookup, &QPushButton::clicked, this, &MuxConfig::LookUp);
  PlaceOk(5370, 120, 1215, 375);
  PlaceCancel(5370, 600, 1215, 375);
  PlaceMessage(120, 615, 5130, 1140);
}

void MuxConfig::LookUp() {
  // A check from the box losing the focus may still wait on its timer. It runs now, so a bad entry
  // is told before the search opens, and the search is skipped.
  if (!PendingCheckPassed()) return;
  const std::string key = editors::AndYouShallFind(this, env_.model, env_.db, env_.prompter, "MuxKey", "",
                                                   "Description", "", "Grp", "", "Select * From MuxKeys ",
                                                   "Order By MuxKey", "Mux Keys");
  // An empty key leaves the typed text alone.
  if (!key.empty()) txtIn->setText(platform::ui::ToQt(key));
}

bool MuxConfig::Edit(ValueEditorEnv& env, std::string& value, const std::string& about) {
  return RunEdit<MuxConfig>(
      env, value, about, true, [&value](MuxConfig& w) { w.txtIn->setText(platform::ui::ToQt(MuxText(value))); },
      [](MuxConfig& w) { return w.Coded(); });
}

}  // namespace vyr::debug::values
