// The statements that the program builds, as it builds them, run through
// the dialect translator on a small fixture: each must return the rows (or
// make the change) that its caller relies on.
#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "tests/platform/db/Fixture.h"

using namespace platform::db;

namespace {

const char* kSchema = R"(
CREATE TABLE About (Resorse TEXT(50) COLLATE NOCASE PRIMARY KEY, About LONGTEXT COLLATE NOCASE);
CREATE TABLE ModuleKeys (Key TEXT(20) COLLATE NOCASE PRIMARY KEY, Ch TEXT(2) COLLATE NOCASE, Use TEXT(4) COLLATE NOCASE,
  Description TEXT(50) COLLATE NOCASE, txtField INTEGER, Direct BOOLEAN);
CREATE TABLE Module (Module LONG, Key TEXT(20) COLLATE NOCASE, txtValue LONGTEXT COLLATE NOCASE, PRIMARY KEY (Module, Key));
CREATE TABLE ModuleHeader (Module LONG PRIMARY KEY, Description TEXT(50) COLLATE NOCASE, Date DATETIME);
CREATE TABLE DelWithKey (IfKey TEXT(20) COLLATE NOCASE, IfKeyVal TEXT(20) COLLATE NOCASE,
  DelResWithKey TEXT(20) COLLATE NOCASE, DelResKeyIfVal TEXT(20) COLLATE NOCASE);
CREATE TABLE Script (Script LONG, Ty TEXT(2) COLLATE NOCASE, "Add" LONG, DatSend LONGTEXT COLLATE NOCASE, CmdRec LONGTEXT COLLATE NOCASE);
CREATE TABLE LookHeader (Look LONG PRIMARY KEY, Cde TEXT(15) COLLATE NOCASE, Description TEXT(50) COLLATE NOCASE);
CREATE TABLE Look (Look LONG, E INTEGER, "In" SINGLE, Out SINGLE, PRIMARY KEY (Look, E));
CREATE TABLE AddToList (KeyName TEXT(8) COLLATE NOCASE, KeyValue TEXT(20) COLLATE NOCASE, ListEntry TEXT(50) COLLATE NOCASE, Odr INTEGER);
CREATE TABLE Menu1 (Mgrp INTEGER PRIMARY KEY, Typ INTEGER, Description TEXT(20) COLLATE NOCASE);
CREATE TABLE Menu2 (Mgrp INTEGER, Itm INTEGER, Std TEXT(20) COLLATE NOCASE, Description TEXT(20) COLLATE NOCASE);
CREATE TABLE Range (Type TEXT(8) COLLATE NOCASE PRIMARY KEY, Description TEXT(20) COLLATE NOCASE, Ch TEXT(2) COLLATE NOCASE,
  Mg TEXT(8) COLLATE NOCASE, Ord INTEGER);
CREATE TABLE RangeDet (Type TEXT(8) COLLATE NOCASE, Key TEXT(20) COLLATE NOCASE, Value LONGTEXT COLLATE NOCASE);
CREATE TABLE StandSteps (Std TEXT(20) COLLATE NOCASE, Step INTEGER, Ch TEXT(2) COLLATE NOCASE);
CREATE TABLE DiagramsEdit (Grp TEXT(8) COLLATE NOCASE, GraphicKey TEXT(20) COLLATE NOCASE, Description TEXT(50) COLLATE NOCASE);
CREATE TABLE MemMapEdit (MemKey TEXT(9) COLLATE NOCASE PRIMARY KEY, Description TEXT(50) COLLATE NOCASE, AddHex TEXT(50) COLLATE NOCASE,
  AddDec DOUBLE, DT BYTE);
CREATE TABLE MemMapRun (MemKey TEXT(9) COLLATE NOCASE PRIMARY KEY, AddDec DOUBLE, DT BYTE);
CREATE TABLE MemMapLookEdit (LookAdd INTEGER PRIMARY KEY, PartOff INTEGER, DT BYTE);
CREATE TABLE MemMapLookRun (LookAdd INTEGER PRIMARY KEY, PartOff INTEGER, DT BYTE);
CREATE TABLE MemGroupEdit (StHex TEXT(10) COLLATE NOCASE PRIMARY KEY, StDec LONG);
CREATE TABLE LastNo (Type TEXT(10) COLLATE NOCASE PRIMARY KEY, LastNo LONG);
CREATE TABLE tmpImput (Input SINGLE, Output SINGLE);
CREATE TABLE ReadHeader (Read LONG PRIMARY KEY, Description TEXT(50) COLLATE NOCASE);
CREATE TABLE Read (Read LONG, ID INTEGER PRIMARY KEY AUTOINCREMENT, Value SINGLE);

INSERT INTO About VALUES ('VyrOld', 'Old module'), ('It''s', 'quoted key');
INSERT INTO ModuleKeys VALUES ('A1Type','A1','Both','Type',0,-1), ('A1EngMin','A1','Both','Eng min',1,0),
  ('A1EngMax','A1','Both','Eng max',1,0), ('A1Graphi','A1','Both','Graphic',0,0), ('A1NotSet','A1','Both','Not set',0,0),
  ('D1Type','D1','Both','Pulse type',0,-1), ('D1Freq','D1','Both','Frequency',1,0), ('EquForm','E','Both','Equation',0,0);
INSERT INTO Module VALUES (5,'A1Type','A1DcVolt'), (5,'A1EngMin','0'), (5,'A1EngMax','10.50'), (5,'D1Type','D1FreqIn'),
  (5,'D1Freq','1000'), (5,'EquForm','T1'), (12,'A1Type','A1NotSet'), (12,'A1EngMin','1');
INSERT INTO ModuleHeader VALUES (5, 'Tank level', 36526.5), (12, 'Scratch', NULL);
INSERT INTO DelWithKey VALUES ('D1Type','D1FreqIn','D1Freq',NULL), ('D1Type','D1FreqOut','D1Gate',NULL),
  ('A1Type','A1DcVolt','A1Shunt',NULL), ('A1Type','A1DcVolt','A1EngMin','0');
INSERT INTO Script VALUES (5,'a',10,'heading',NULL), (5,'b',10,NULL,'1RB'), (5,'d',10,'0012',NULL), (5,'d',20,'0034',NULL),
  (5,'d',60,'0056',NULL), (5,'z1',10,NULL,NULL), (6,'d',10,'0099',NULL);
INSERT INTO LookHeader VALUES (3, 'T1', 'Table one'), (4, 'T''2', 'Table two');
INSERT INTO Look VALUES (3,2,0.2,2), (3,0,0,0), (3,1,0.1,1), (4,0,5,50);
INSERT INTO AddToList VALUES ('A1List','x','Second',2), ('A1List','y','First',1), ('B1List','z','Other',1);
INSERT INTO Menu1 VALUES (3,1,'CH1 menu'), (1,1,'Main CH1'), (2,2,'CH2 menu'), (9,99,'Main');
INSERT INTO Menu2 VALUES (2,2,'Verify','Second'), (2,1,'Modify','First'), (3,1,'Verify','Other');
INSERT INTO Range VALUES ('A1DcVolt','DC volts','A1','A1Dc',2), ('A1DcAmp','DC amps','A1','A1Dc',1), ('A2DcVolt','DC volts','A2','A2Dc',1);
INSERT INTO RangeDet VALUES ('A1DcVolt','A1EngMin','0'), ('A1DcVolt','A1EngMax','10'), ('A1DcAmp','A1EngMax','20');
INSERT INTO StandSteps VALUES ('Std1',2,'A1'), ('Std1',1,'Co'), ('Std2',1,'A2');
INSERT INTO DiagramsEdit VALUES ('AIn','Volt','Volts'), ('AIn','Amp','Amps'), ('Out','Relay','Relay');
INSERT INTO MemMapEdit VALUES ('CfgMaj','Major','10',16,1), ('Serial','Serial','20',32,2);
INSERT INTO MemMapLookEdit VALUES (10,10,1), (11,10,1), (32,32,2);
INSERT INTO MemGroupEdit VALUES ('20', 32), ('10', 16);
INSERT INTO LastNo VALUES ('Module', 12), ('Read', 3);
INSERT INTO tmpImput VALUES (2, 20), (1, 10);
INSERT INTO ReadHeader VALUES (3, 'Log');
INSERT INTO Read (Read, Value) VALUES (3, 1.5), (3, 2.5), (4, 9);
)";

struct Select {
  const char* sql;
  const char* expected;  // the first field of every row, joined by "|"
};

struct Action {
  const char* sql;
  const char* check;     // a SELECT whose first fields then read...
  const char* expected;  // ...this
};

std::string FirstFields(Database& db, const std::string& sql) {
  auto rs = db.OpenRecordset(sql, RecordsetType::Snapshot);
  std::string out;
  while (!rs->Eof()) {
    if (!out.empty()) out += "|";
    vb::Value v = rs->Get(0);
    out += v.IsNull() ? "Null" : v.ToString();
    rs->MoveNext();
  }
  return out;
}

class ProgramSql : public ::testing::Test {
 protected:
  void SetUp() override {
    dbtest::RawExec(dir.File("VyrEdit.db"), kSchema);
    db = ws.OpenDatabase(dir.File("VyrEdit.db"));
  }
  dbtest::TempDir dir;
  Workspace ws;
  std::unique_ptr<Database> db;
};

TEST_F(ProgramSql, Selections) {
  const Select cases[] = {
      {"SELECT * From About WHERE About.Resorse='vyrold';", "VyrOld"},
      {"SELECT About.About From About WHERE About.Resorse='It''s';", "quoted key"},
      {"SELECT * From About", "VyrOld|It's"},  // without an order: as the file holds them
      {"SELECT Module.Key, Module.txtValue, ModuleKeys.Ch, ModuleKeys.Use, ModuleKeys.Description, ModuleKeys.txtField\r\n"
       "FROM Module INNER JOIN ModuleKeys ON Module.Key = ModuleKeys.Key Where (Module.Module = 5) \r\n"
       "ORDER BY ModuleKeys.Ch, ModuleKeys.description;",
       "A1EngMax|A1EngMin|A1Type|D1Freq|D1Type|EquForm"},
      {"SELECT Module.Key, Module.txtValue, ModuleKeys.Ch, ModuleKeys.Use, ModuleKeys.Description, ModuleKeys.txtField\r\n"
       "FROM Module INNER JOIN ModuleKeys ON Module.Key = ModuleKeys.Key Where (Module.Module = 5) \r\n"
       "AND (Module.Key Like 'A1Eng??\?') ORDER BY ModuleKeys.Ch, ModuleKeys.description;",
       "A1EngMax|A1EngMin"},
      {"SELECT ModuleKeys.Key from ModuleKeys WHERE ModuleKeys.Ch='A1' AND ModuleKeys.Key<>'A1Type' "
       "AND ModuleKeys.Key<>'A1NotSet' AND ModuleKeys.Key<>'A1Graphi';",
       "A1EngMin|A1EngMax"},
      {"SELECT DelWithKey.DelResWithKey\r\nFrom DelWithKey\r\nWHERE DelWithKey.IfKey='D1Type' AND DelWithKey.IfKeyVal "
       "LIKE'D1Fre*' AND DelWithKey.DelResKeyIfVal Is Null;",
       "D1Freq|D1Gate"},
      {"SELECT DelWithKey.DelResWithKey\r\nFrom DelWithKey\r\nWHERE DelWithKey.IfKey='A1Type' AND DelWithKey.IfKeyVal "
       "='A1DcVolt' AND DelWithKey.DelResKeyIfVal Is Null;",
       "A1Shunt"},
      {"SELECT DelWithKey.IfKey, DelWithKey.IfKeyVal, DelWithKey.DelResWithKey, DelWithKey.DelResKeyIfVal From DelWithKey "
       "Where DelWithKey.DelResKeyIfVal Is Not Null ORDER BY DelWithKey.IfKey;",
       "A1Type"},
      {"SELECT ModuleKeys.Key, Module.txtValue FROM ModuleKeys INNER JOIN Module ON ModuleKeys.Key = Module.Key "
       "WHERE ModuleKeys.Direct=True AND Module.Module=5 ORDER BY ModuleKeys.Key",
       "A1Type|D1Type"},
      {"SELECT ModuleKeys.Key, ModuleKeys.Ch, Module.txtValue FROM ModuleKeys INNER JOIN Module ON ModuleKeys.Key = "
       "Module.Key WHERE ModuleKeys.Key Like '??Eng??\?' AND Module.Module=5;",
       "A1EngMax|A1EngMin"},
      {"SELECT ModuleHeader.Module, ModuleHeader.Description FROM ModuleHeader INNER JOIN Module ON ModuleHeader.Module = "
       "Module.Module WHERE (((Module.txtValue)='t1'));",
       "5"},
      {"SELECT * from ModuleHeader;", "5|12"},
      {"Select * from LastNo where type = 'Module'", "Module"},
      {"SELECT Look.E, Look.[In], Look.Out FROM LookHeader INNER JOIN Look ON LookHeader.Look = Look.Look WHERE "
       "(((LookHeader.Cde)='T1')) ORDER BY Look.E;",
       "0|1|2"},
      {"SELECT LookHeader.* from LookHeader Where LookHeader.Cde = 'T''2'", "4"},
      {"SELECT Look.* from Look Where Look.Look =  3 ORDER BY E;", "3|3|3"},
      {"Select [Look].* from [Look] where Look.Look=3 order by Look.E", "3|3|3"},
      {"SELECT [KeyName],[KeyValue],[ListEntry],[Odr] FROM [AddToList] WHERE [KeyName] LIKE'a1*' ORDER BY [Odr]",
       "A1List|A1List"},
      {"SELECT [ListEntry] FROM [AddToList] WHERE [KeyName] LIKE'A1*' ORDER BY [Odr]", "First|Second"},
      {"SELECT * From AddToList Where AddToList.KeyName='A1List' Order by Odr;", "A1List|A1List"},
      {"SELECT Menu1.* From Menu1 Where Menu1.Typ = 1  ORDER BY Menu1.Mgrp;", "1|3"},
      {"SELECT Menu1.* From Menu1 Where Menu1.Typ = 99  ORDER BY Menu1.Mgrp;", "9"},
      {"SELECT Menu2.*  From Menu2 Where Menu2.Mgrp = 2 ORDER BY Menu2.Itm;", "2|2"},
      {"SELECT Menu2.Description  From Menu2 Where Menu2.Std = 'Verify' ORDER BY Menu2.Itm;", "Other|Second"},
      {"SELECT Script.* From Script\r\nWHERE((Script.Script = 5) AND(Script.Add >=  10) AND(Script.Add <= 20) "
       "AND (Script.Ty LIKE 'd*' OR Script.Ty = 'a')) ORDER BY Script.Add,Script.Ty;",
       "5|5|5"},
      {"SELECT Script.Ty From Script\r\nWHERE((Script.Script = 5) AND(Script.Add >=  10) AND(Script.Add <= 20) "
       "AND (Script.Ty LIKE 'd*' OR Script.Ty = 'a')) ORDER BY Script.Add,Script.Ty;",
       "a|d|d"},
      {"SELECT Script.Ty From Script\r\nWHERE((Script.Script = 5) And (Script.Ty LIKE 'z*')) ORDER BY Script.Add,Script.Ty;",
       "z1"},
      {"SELECT Script.Add, Script.DatSend From Script Where Script.Ty = 'd' And Script.Script = 5 ORDER BY Script.Add;",
       "10|20|60"},
      {"SELECT Script.DatSend, MemMapLookEdit.DT FROM Script INNER JOIN MemMapLookEdit ON Script.Add = "
       "MemMapLookEdit.LookAdd Where Script.Ty = 'd' And Script.Script =  5 ORDER BY Script.Add;",
       "0012"},
      {"SELECT Range.* FROM Range\r\nWHERE Range.Mg LIKE 'A1*' AND Range.Ch LIKE 'A1'\r\nORDER BY Range.Mg, Range.Ord;",
       "A1DcAmp|A1DcVolt"},
      {"SELECT Range.Description, Range.Type FROM Range\r\nWHERE Range.Ch LIKE 'A?'\r\nORDER BY Range.Mg, Range.Ord;",
       "DC amps|DC volts|DC volts"},
      {"SELECT Range.Type, Range.Description, Range.Ch, Range.Mg FROM Range;", "A1DcVolt|A1DcAmp|A2DcVolt"},
      {"Select * From Range  WHERE Type LIKE '*dc*' AND Ch LIKE '*2*' Order By Ch, Type", "A2DcVolt"},
      {"SELECT RangeDet.Type, RangeDet.Value, ModuleKeys.*, Range.Description\r\nFROM Range INNER JOIN (ModuleKeys INNER "
       "JOIN RangeDet ON ModuleKeys.Key = RangeDet.Key) ON Range.Type = RangeDet.Type\r\nWHERE RangeDet.Type='A1DcVolt';",
       "A1DcVolt|A1DcVolt"},
      {"SELECT RangeDet.Value FROM RangeDet WHERE RangeDet.Type='A1DcVolt' AND RangeDet.Key ='A1EngMax';", "10"},
      {"SELECT * from StandSteps\r\nWhere StandSteps.Std = 'Std1'\r\nORDER BY StandSteps.Step;", "Std1|Std1"},
      {"SELECT StandSteps.Ch From StandSteps\r\nWhere StandSteps.Std = 'Std1' ORDER BY StandSteps.Std, StandSteps.Step;",
       "Co|A1"},
      {"SELECT DiagramsEdit.Grp, DiagramsEdit.GraphicKey, DiagramsEdit.Description From DiagramsEdit Where "
       "DiagramsEdit.Grp like'A*' ORDER BY DiagramsEdit.Grp, DiagramsEdit.GraphicKey;",
       "AIn|AIn"},
      {"SELECT DiagramsEdit.GraphicKey From DiagramsEdit Where DiagramsEdit.Grp ='ain' ORDER BY DiagramsEdit.Grp, "
       "DiagramsEdit.GraphicKey;",
       "Amp|Volt"},
      {"SELECT MemMapEdit.MemKey, MemMapEdit.Description, MemMapEdit.AddHex FROM MemMapEdit ORDER BY MemMapEdit.AddDec",
       "CfgMaj|Serial"},
      {"SELECT MemGroupEdit.* From MemGroupEdit ORDER BY MemGroupEdit.StDec;", "10|20"},
      {"SELECT tmpImput.Input, tmpImput.Output From tmpImput ORDER BY tmpImput.Input;", "1|2"},
      {"SELECT Read.* From Read Where (Read.Read = 3) ", "3|3"},
      {"SELECT LookHeader.Cde, LookHeader.Description From LookHeader WHERE LookHeader.Description LIKE '*one'", "T1"},
      {"SELECT ModuleHeader.Module FROM ModuleHeader WHERE ModuleHeader.Date < #1/2/00#", "5"},
      {"SELECT TOP 1 Module.Key FROM Module WHERE Module.Module = 5 ORDER BY Module.Key DESC", "EquForm"},
      {"SELECT Module.Key & '=' & Module.txtValue FROM Module WHERE Module.Module = 12 ORDER BY Module.Key", "A1EngMin=1|A1Type=A1NotSet"},
      {"SELECT Left(Key, 2) FROM ModuleKeys WHERE Mid(Key, 3, 3) = 'Eng' AND Val('12abc') = 12 ORDER BY Key", "A1|A1"},
      {"SELECT Nz(DelResKeyIfVal, 'none') FROM DelWithKey WHERE IfKey = 'D1Type' ORDER BY DelResWithKey", "none|none"},
      {"SELECT IIf(Direct, 'direct', 'not') FROM ModuleKeys WHERE Key = 'A1Type' OR Key = 'D1Freq' ORDER BY Key", "direct|not"},
      {"SELECT UCase(Description) FROM ModuleKeys WHERE Key LIKE '[ad]1T*' ORDER BY Key", "TYPE|PULSE TYPE"},
      {"SELECT Key FROM ModuleKeys WHERE Key LIKE 'A#*' AND Key NOT LIKE '*[!a-z]' ORDER BY Key",
       "A1EngMax|A1EngMin|A1Graphi|A1NotSet|A1Type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    try {
      EXPECT_EQ(FirstFields(*db, c.sql), c.expected);
    } catch (const vb::RuntimeError& e) {
      ADD_FAILURE() << e.Number() << " " << e.Description();
    }
  }
}

TEST_F(ProgramSql, Actions) {
  const Action cases[] = {
      {"DELETE * From Module Where Module.Module= 12", "SELECT Count(*) FROM Module WHERE Module = 12", "0"},
      {"DELETE * From ModuleHeader Where ModuleHeader.Module= 12", "SELECT Module FROM ModuleHeader", "5"},
      {"DELETE * From Read Where Read.Read = 3", "SELECT Read FROM Read", "4"},
      {"DELETE Look.*, Look.Look From Look WHERE Look.Look = 3", "SELECT Look FROM Look", "4"},
      {"DELETE Script.* From Script\r\nWhere (((Script.Ty) LIKE 'd*') And (Script.Add >=  10) And (Script.Add) <= 60) "
       "And (Script.Script = 5);",
       "SELECT Ty FROM Script WHERE Script = 5 ORDER BY Ty", "a|b|z1"},
      {"INSERT INTO MemMapRun ( MemKey, AddDec, DT ) SELECT MemMapEdit.MemKey, MemMapEdit.AddDec, MemMapEdit.DT FROM MemMapEdit;",
       "SELECT MemKey FROM MemMapRun ORDER BY AddDec", "CfgMaj|Serial"},
      {"INSERT INTO MemMapLookRun ( LookAdd, PartOff,  DT ) SELECT MemMapLookEdit.LookAdd, MemMapLookEdit.PartOff, "
       "MemMapLookEdit.DT FROM MemMapLookEdit;",
       "SELECT Count(*) FROM MemMapLookRun", "3"},
      {"DELETE MemMapLookEdit.* FROM MemMapLookEdit;", "SELECT Count(*) FROM MemMapLookEdit", "0"},
      {"UPDATE [Range] SET [Range].[Type] = 'A1DcMv' WHERE [Range].[Type] = 'A1DcVolt'",
       "SELECT Type FROM Range WHERE Ch = 'A1' ORDER BY Type", "A1DcAmp|A1DcMv"},
      {"UPDATE [RangeDet] SET [RangeDet].[Key] = 'A1Lo' WHERE [RangeDet].[Key] = 'a1engmin'",
       "SELECT Key FROM RangeDet WHERE Type = 'A1DcVolt' ORDER BY Key", "A1EngMax|A1Lo"},
      {"UPDATE ModuleKeys SET ModuleKeys.Direct = False WHERE ModuleKeys.Key = 'A1Type'",
       "SELECT Key FROM ModuleKeys WHERE Direct = True", "D1Type"},
      {"DELETE Module.* FROM Module INNER JOIN ModuleKeys ON Module.Key = ModuleKeys.Key WHERE ModuleKeys.Ch = 'D1'",
       "SELECT Count(*) FROM Module WHERE Key LIKE 'D1*'", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    try {
      db->Execute(c.sql, dbFailOnError);
      EXPECT_EQ(FirstFields(*db, c.check), c.expected);
    } catch (const vb::RuntimeError& e) {
      ADD_FAILURE() << e.Number() << " " << e.Description();
    }
  }
}

}  // namespace
