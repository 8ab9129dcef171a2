#include "vyr/wizard/WizardRun.h"

#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/QueryAndMessage.h"

namespace vyr::modWizShared {

Recordset& WizardRun::Results() const {
  if (!rs.Results) vb::Raise(vb::err::ObjectNotSet, "The wizard has no module settings");
  return *rs.Results;
}

std::string WizardRun::GetMessage(const std::string& key) const {
  return modVyr::GetMessage(services.model, services.mainDb, key);
}

}  // namespace vyr::modWizShared
