/*
 * Makes, copies, deletes and edits lookup tables, each kept as one LookHeader row and 101 rows of
 * Look numbered by E from 0 to 100. A new table comes from entered points, which are read in input
 * order, checked and interpolated, or from an existing table. Both ways let AddHeader make the
 * header row, find that row again by its number, fill it in and then write the points. The
 * commands on an open table work through a points recordset that the caller keeps, and they move
 * its current row.
 */
#include "vyr/editors/LookupEditing.h"

#include <algorithm>
#include <cmath>

#include "platform/settings/Settings.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/program/LookupTables.h"
#include "vyr/core/records/Records.h"
#include "vyr/store/Results.h"

namespace vyr::editors {

using platform::db::Recordset;
using platform::db::RecordsetType;
using platform::db::WriteBatch;
namespace ui = platform::ui;

namespace {

// E runs from 0 to 100, one point per percent of the input range, so there is one point more than
// there are steps.
constexpr int kPoints = 101;

std::string HeaderSql(int32_t look) { return "SELECT LookHeader.* From LookHeader WHERE LookHeader.Look = " + SqlNumber(look); }

bool EndsWithVyt(const std::string& name) {
  if (name.size() < 4) return false;
  // The shorter names are turned away first because size() - 4 would wrap round on an unsigned
  // size. The ending is compared in lower case, so "A.VYT" counts as having it.
  std::string end = name.substr(name.size() - 4);
  // The lambda takes an unsigned char because tolower is undefined for the negative values a plain
  // char can have.
  std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
  return end == ".vyt";
}

// The new header row of a created or copied table, or null after the box
// that says it was not found.
std::unique_ptr<Recordset> NewHeader(const LookEnv& env, int32_t number, const char* notFound) {
  // A dynaset, not a snapshot, because WriteHeader edits the row through this recordset.
  auto header = env.db.OpenRecordset(HeaderSql(number), RecordsetType::Dynaset);
  if (header->Eof()) {
    env.prompter.MsgBox(notFound, ui::vbCritical, kLookTitle);
    return nullptr;
  }
  return header;
}

// Needs header to stand on the new row. System is set to False, which places the table under the
// User filter of PrimaryFilter.
void WriteHeader(Recordset& header, int32_t number, vb::Single inMin, vb::Single inMax) {
  header.Edit();
  header.Set("Cde", vb::Value("Tab" + std::to_string(number)));
  header.Set("InMin", vb::Value(inMin));
  header.Set("InMax", vb::Value(inMax));
  header.Set("System", vb::Value(false));
  header.Update();
}

// Both vectors must hold kPoints values, as they are indexed without a check: Inputs and
// InterpolatePoints size theirs so, and CopyToNew counts the source rows first. The position in
// the vector becomes E, and each point starts unmarked.
void AddPoints(const LookEnv& env, int32_t number, const std::vector<vb::Single>& ins,
               const std::vector<vb::Single>& outs) {
  WriteBatch batch(env.db.ParentWorkspace());
  auto points = env.db.OpenRecordset(PointsSql(number), RecordsetType::Dynaset);
  for (int e = 0; e < kPoints; ++e) {
    points->AddNew();
    points->Set("Look", vb::Value(number));
    points->Set("E", vb::Value(static_cast<vb::Integer>(e)));
    points->Set("In", vb::Value(ins[e]));
    points->Set("Out", vb::Value(outs[e]));
    points->Set("Mark", vb::Value(false));
    points->Update();
  }
  batch.Commit();
}

std::vector<vb::Single> Inputs(vb::Single inMin, vb::Single inMax) {
  std::vector<vb::Single> ins(kPoints);
  for (int e = 0; e < kPoints; ++e) ins[e] = program::PercentPoint(static_cast<vb::Integer>(e), inMin, inMax);
  return ins;
}

}  // namespace

// Each result ends the statement with its semicolon, so it has to be the last piece appended. The
// return after the switch serves a value outside the enum and filters nothing.
std::string PrimaryFilter(TableFilter filter) {
  switch (filter) {
    case TableFilter::User: return "WHERE LookHeader.System=False;";
    case TableFilter::System: return "WHERE LookHeader.System=True;";
    case TableFilter::All: return ";";
  }
  return ";";
}

std::string TableListSql(TableFilter filter) { return "SELECT LookHeader.* From LookHeader " + PrimaryFilter(filter); }

std::string PointsSql(int32_t look) {
  return "Select [Look].* from [Look] where Look.Look=" + SqlNumber(look) + " order by Look.E";
}

// The list is a dynaset, so its rows can be edited in place.
std::unique_ptr<Recordset> OpenTableList(const LookEnv& env, TableFilter filter) {
  return env.db.OpenRecordset(TableListSql(filter), RecordsetType::Dynaset);
}

bool OpenPoints(const LookEnv& env, int32_t look, std::unique_ptr<Recordset>& points) {
  std::string source = PointsSql(look);
  return modVyr::OpenQuery(env.db, points, source, false, false);
}

AddTableSources OpenAddTableSources(const LookEnv& env, TableFilter filter) {
  AddTableSources sources;
  // The entered points are opened as a dynaset so that rows can be changed through it, while the
  // existing tables are a snapshot for reading.
  sources.entered = env.db.OpenRecordset(
      "SELECT tmpImput.Input, tmpImput.Output From tmpImput ORDER BY tmpImput.Input;", RecordsetType::Dynaset);
  sources.existing = env.db.OpenRecordset(
      "SELECT LookHeader.Cde, LookHeader.Description From LookHeader " + PrimaryFilter(filter), RecordsetType::Snapshot);
  return sources;
}

// The slope and the sum are carried in long double and rounded to Single once, at the end. x1 and
// x2 must differ, which JoinTheMarks checks before it calls. Through (10, 0) and (20, 5) the slope
// is 0.5, and x = 14 gives 0 - 5 + 7 = 2.
vb::Single CaculateYvalue(vb::Single x, vb::Single x1, vb::Single x2, vb::Single y1, vb::Single y2) {
  const long double k = (static_cast<long double>(y2) - y1) / (static_cast<long double>(x2) - x1);
  return static_cast<vb::Single>(y1 - x1 * k + k * x);
}

// The ORDER BY gives the ascending inputs that EnteredPointsFault and InterpolatePoints rely on.
std::vector<EnteredPoint> ReadEnteredPoints(platform::db::Database& db) {
  auto rs = db.OpenRecordset("SELECT tmpImput.Input, tmpImput.Output From tmpImput ORDER BY tmpImput.Input;",
                             RecordsetType::Snapshot);
  std::vector<EnteredPoint> points;
  for (; !rs->Eof(); rs->MoveNext()) {
    const vb::Value in = rs->Get("Input"), out = rs->Get("Output");
    // A half-filled row is passed over, so it does not count towards the two rows a table needs.
    if (in.IsNull() || out.IsNull()) continue;
    points.push_back({vb::CSng(in), vb::CSng(out)});
  }
  return points;
}

// Only neighbours are compared, which finds every duplicate because the points come sorted by
// input. The inputs are compared as Singles, after the rounding of CSng.
std::string EnteredPointsFault(const std::vector<EnteredPoint>& points) {
  if (points.size() < 2) return "There must be at least 2 rows entered.";
  for (size_t i = 1; i < points.size(); ++i)
    if (points[i].input == points[i - 1].input)
      return "Two entered points have the same input (" + vb::CStr(vb::Value(points[i].input)) +
             "): every input must differ.";
  return {};
}

// Walks the 101 inputs and the entered points together, both ascending, so the bracket only moves
// up. With points (0, 0), (50, 10) and (100, 40), the input 75 lies in the bracket 50 to 100: the
// slope is 30 / 50 = 0.6 and the output 25 * 0.6 + 10 = 25. Needs two points or more with
// different inputs, else the bracket or the slope does not exist.
std::vector<vb::Single> InterpolatePoints(const std::vector<EnteredPoint>& points) {
  const vb::Single inMin = points.front().input, inMax = points.back().input;
  const std::vector<vb::Single> ins = Inputs(inMin, inMax);
  std::vector<vb::Single> outs(kPoints);
  // The two ends are taken straight from the entered points, so they carry no rounding from a
  // slope; the loop below leaves them out.
  outs[0] = points.front().output;
  outs[kPoints - 1] = points.back().output;
  size_t upper = 1;  // the bracket is points[upper - 1] .. points[upper]
  const auto moveUp = [&] {
    // Stops at the last point, so points[upper] stays a valid element.
    if (upper + 1 < points.size()) ++upper;
  };
  for (int e = 1; e < kPoints - 1; ++e) {
    const vb::Single in = ins[e];
    while (in > points[upper].input && upper + 1 < points.size()) ++upper;
    const EnteredPoint& p1 = points[upper - 1];
    const EnteredPoint& p2 = points[upper];
    // An input that meets an entered point takes its output unchanged, and the next bracket begins
    // there.
    if (in == p2.input) {
      outs[e] = p2.output;
      moveUp();
      continue;
    }
    // The differences are taken in double, but the slope is rounded to Single before it is used.
    const auto k = static_cast<vb::Single>((static_cast<double>(p2.output) - p1.output) /
                                           (static_cast<double>(p2.input) - p1.input));
    outs[e] = static_cast<vb::Single>((static_cast<double>(in) - p1.input) * k + p1.output);
  }
  return outs;
}

bool CreateFromPoints(const LookEnv& env, const std::vector<EnteredPoint>& points, const std::string& description,
                      int32_t& number) {
  // Checked before AddHeader, so that unusable points leave no header row behind. It also guards
  // front() and back() below against an empty list.
  if (const std::string fault = EnteredPointsFault(points); !fault.empty()) {
    env.prompter.MsgBox(fault, ui::vbCritical, kLookTitle);
    return false;
  }
  int32_t n = 0;
  if (!recordkeeping::AddHeader(env.model, env.db, env.prompter, "Look", n, description)) return false;
  auto header = NewHeader(env, n, "Did not find correct index, please try again.");
  if (!header) return false;
  const vb::Single inMin = points.front().input, inMax = points.back().input;
  WriteHeader(*header, n, inMin, inMax);
  // The inputs are computed from the same two ends that InterpolatePoints uses, so the input and
  // the output at each E belong together.
  AddPoints(env, n, Inputs(inMin, inMax), InterpolatePoints(points));
  // The caller's number is set only here, once header and points are written; on a False return it
  // keeps its old value.
  number = n;
  return true;
}

// The result has at most 44 + 5 = 49 characters.
std::string CopyDescription(const std::string& description) { return vb::Left(description, 44) + " Copy"; }

bool CopyToNew(const LookEnv& env, int32_t source, int32_t& number) {
  auto points = env.db.OpenRecordset(PointsSql(source), RecordsetType::Snapshot);
  // Counted before a header is made, because AddPoints writes exactly 101 rows from the vectors
  // filled below.
  if (points->RecordCount() != kPoints) {
    env.prompter.MsgBox("There must be 101 points in the table", ui::vbCritical, kLookTitle);
    return false;
  }
  std::vector<vb::Single> ins, outs;
  // The rows come ordered by E, and AddPoints numbers them again from 0. The inputs are copied as
  // stored, not recomputed from InMin and InMax, so uneven inputs survive the copy.
  for (; !points->Eof(); points->MoveNext()) {
    ins.push_back(vb::CSng(points->Get("In")));
    outs.push_back(vb::CSng(points->Get("Out")));
  }
  auto from = env.db.OpenRecordset(HeaderSql(source), RecordsetType::Snapshot);
  if (from->Eof()) return false;
  const vb::Value description = from->Get("Description");
  const vb::Single inMin = vb::CSng(from->Get("InMin")), inMax = vb::CSng(from->Get("InMax"));
  int32_t n = 0;
  if (!recordkeeping::AddHeader(env.model, env.db, env.prompter, "Look", n,
                          CopyDescription(description.IsNull() ? "" : vb::CStr(description))))
    return false;
  auto header = NewHeader(env, n, "Did not find correct header.");
  if (!header) return false;
  WriteHeader(*header, n, inMin, inMax);
  AddPoints(env, n, ins, outs);
  number = n;
  return true;
}

// Looks for the code in Module.txtValue and only builds the text; it neither shows it nor stops a
// deletion. The caller has to ask here before DeleteTable, which makes no such check itself.
std::string DeleteRefusal(const LookEnv& env, const std::string& code) {
  auto users = env.db.OpenRecordset(
      "SELECT ModuleHeader.Module, ModuleHeader.Description FROM ModuleHeader INNER JOIN Module ON "
      "ModuleHeader.Module = Module.Module WHERE (((Module.txtValue)=" +
          SqlText(code) + "));",
      RecordsetType::Snapshot);
  if (users->Eof()) return {};
  std::string text = "Cannot delete as this table is used by\r\n";
  for (; !users->Eof(); users->MoveNext())
    text += "VYR" + vb::Str(users->Get("Module")) + " " + modVyr::VarToStr(users->Get("Description")) + "\r\n";
  return text + modVyr::GetMessage(env.model, env.db, "LookDel");
}

void DeleteTable(const LookEnv& env, int32_t look) {
  // The points go first, so a failure in this statement leaves the header in place and the table
  // still listed.
  env.db.Execute("DELETE Look.* From Look WHERE Look.Look =" + vb::Str(vb::Value(look)), platform::db::dbFailOnError);
  env.db.Execute("DELETE LookHeader.* From LookHeader WHERE LookHeader.Look =" + vb::Str(vb::Value(look)),
                 platform::db::dbFailOnError);
}

RangeUpdate UpdateInputs(const LookEnv& env, Recordset& points, const std::string& inMinText,
                         const std::string& inMaxText) {
  // Both boxes are checked before anything is written: the header takes the
  // texts themselves when the row is left, so the points must be computed
  // from the very numbers it will hold.
  std::string fault;
  const bool minOk = modVyrWiz::CheckSingle(inMinText, fault, std::string("Input range min"));
  // A failed check adds a line break, so fault is not empty when either text is bad, and the one
  // test below covers both.
  if (!minOk) fault += "\r\n";
  if (!modVyrWiz::CheckSingle(inMaxText, fault, std::string("Input range max"))) fault += "\r\n";
  if (!fault.empty()) {
    env.prompter.MsgBox(fault + "Nothing was changed.", ui::vbExclamation, kLookTitle);
    return RangeUpdate::BadRange;
  }
  // MoveFirst below needs a row to go to.
  if (points.RecordCount() == 0) {
    env.prompter.MsgBox("The table has no points: there are no inputs to recompute.", ui::vbExclamation);
    return RangeUpdate::NoPoints;
  }
  const vb::Single inMin = vb::ValSingle(inMinText);
  const vb::Single inMax = vb::ValSingle(inMaxText);
  WriteBatch batch(env.db.ParentWorkspace());
  for (points.MoveFirst(); !points.Eof(); points.MoveNext()) {
    points.Edit();
    // The input is worked out from the row's own E, not from its place in the recordset, so the
    // order of the rows does not matter.
    points.Set("In", vb::Value(program::PercentPoint(vb::CInt(points.Get("E")), inMin, inMax)));
    points.Update();
  }
  batch.Commit();
  return RangeUpdate::Done;
}

void ToggleMark(Recordset& points) {
  const vb::Value mark = points.Get("Mark");
  points.Edit();
  // A mark that is Null counts as not set, so the first toggle sets it.
  points.Set("Mark", vb::Value(!(mark.IsNull() ? false : vb::CBool(mark))));
  points.Update();
}

void ClearAllMarks(Recordset& points) {
  // Each search starts again from the top and the row it finds is cleared, so every pass leaves
  // one match fewer and the loop ends.
  for (points.FindFirst("Mark = true"); !points.NoMatch(); points.FindFirst("Mark = true")) {
    points.Edit();
    points.Set("Mark", vb::Value(false));
    points.Update();
  }
}

// Gathers and clears the marks, then draws one line per pair of neighbours. Marks at 10, 20, 21
// and 40 give lines from 10 to 20 and from 21 to 40; between 20 and 21 there is no point to set.
void JoinTheMarks(const LookEnv& env, Recordset& points) {
  if (points.RecordCount() < 2) return;
  std::vector<int> marks;
  for (points.FindFirst("Mark = true"); !points.NoMatch(); points.FindFirst("Mark = true")) {
    marks.push_back(vb::CInt(points.Get("E")));
    points.Edit();
    points.Set("Mark", vb::Value(false));
    points.Update();
  }
  // Sorted so that each pair runs upwards in E, whatever order the searches found the marks in.
  std::sort(marks.begin(), marks.end());
  WriteBatch batch(env.db.ParentWorkspace());
  for (size_t i = 0; i + 1 < marks.size(); ++i) {
    const int m1 = marks[i], m2 = marks[i + 1];
    if (m2 <= m1 + 1) continue;
    // The upper mark is read first so that the search for m1 comes last and leaves the recordset
    // on the row where the loop below starts.
    points.FindFirst("E = " + std::to_string(m2));
    if (points.NoMatch()) {
      env.prompter.MsgBox("Aborted, start mark not found");
      return;
    }
    const vb::Single x2 = vb::CSng(points.Get("In")), y2 = vb::CSng(points.Get("Out"));
    points.FindFirst("E = " + std::to_string(m1));
    if (points.NoMatch()) {
      env.prompter.MsgBox("Aborted, start mark not found");
      return;
    }
    const vb::Single x1 = vb::CSng(points.Get("In")), y1 = vb::CSng(points.Get("Out"));
    if (x1 == x2) {
      // A flat input range leaves no line to draw between the two marks.
      env.prompter.MsgBox("Cannot join the marks at E = " + std::to_string(m1) + " and E = " + std::to_string(m2) +
                              ": their inputs are equal.",
                          ui::vbExclamation);
      continue;
    }
    // Relies on the rows being in ascending E, as PointsSql orders them. The row at m2 is left
    // out, so the next pair starts from its stored output.
    for (; !points.Eof() && vb::CInt(points.Get("E")) < m2; points.MoveNext()) {
      points.Edit();
      points.Set("Out", vb::Value(CaculateYvalue(vb::CSng(points.Get("In")), x1, x2, y1, y2)));
      points.Update();
    }
  }
  batch.Commit();
}

// The setting is kept under the program's title, so each profile title has its own code; the
// default answers when none is stored.
std::string LookupTableLockCode(const Model& model) {
  return platform::settings::GetSetting(model.programTitle, kLockCodeSection, kLockCodeKey, kDefaultLockCode);
}

// An exact comparison: case and blanks count.
bool LockCodeMatches(const Model& model, const std::string& typed) { return typed == LookupTableLockCode(model); }

std::string ExportFileName(const std::string& description) {
  // This name stands when there is no description; it has its ending already, so the last line
  // adds nothing to it.
  std::string name = "Untitled.vyt";
  if (!description.empty()) modVyr::CleanFileName(description, name);
  return EndsWithVyt(name) ? name : name + ".vyt";
}

std::string ExportPath(const std::string& chosen) {
  // "a.b" gives an empty path, while the four characters of "plan" give "plan.vyt".
  if (chosen.size() < 4) return {};
  return EndsWithVyt(chosen) ? chosen : chosen + ".vyt";
}

}  // namespace vyr::editors
