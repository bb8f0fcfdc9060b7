/*
 * Tests the GPS, GLONASS and Galileo constants and the GLONASS per-slot tables. Each constant is
 * compared bit for bit with its decimal text, read at the precision it is held in. Derived
 * constants are compared with the formulas they come from. The GLONASS tables are 32-row matrices:
 * a global watcher checks that they are zero before main, and SetFrequency fills one row from a
 * channel number. Rows or columns out of range end the process with the matrix range report,
 * checked in child processes.
 */
#include "GNSS/mGNSSc.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "PROGINC/ProgramError.h"
#include "ProcessRun.h"
#include "SameValue.h"

using skylagtest::RunInChild;
using skylagtest::SameValue;

namespace {

// Tells whether a constant's text is read with strtod and widened, or with strtold.
enum Held { DOUBLE, LONGDOUBLE };
struct ConstantCase { const char* name; long double value; const char* text; Held held; };
// Stringifies "ns::name" for failure messages and takes the constant's own value.
#define CONSTANT(ns, name, text, held) {#ns "::" #name, ns::name, text, held}

// The decimal text read as a double (widened) or as a long double.
long double Read(const ConstantCase& c) {
  // A DOUBLE text such as "29.30522561094819" must match the nearest double, not the nearest long
  // double.
  return c.held == DOUBLE ? static_cast<long double>(std::strtod(c.text, nullptr)) : std::strtold(c.text, nullptr);
}

// The long double constants are written to the 64 bits of the x87 format:
// where long double is that format they are the relations' values exactly;
// where it is wider, within the 20 digits that they are written with.
bool HoldsRelation(long double value, long double relation) {
  // A mantissa of 64 digits means long double is the x87 format, where the relation must hold
  // exactly; otherwise a relative tolerance of 1e-19 is used.
  if (LDBL_MANT_DIG == 64) return SameValue(value, relation);
  return std::fabs(value - relation) <= std::fabs(relation) * 1e-19L;
}

const ConstantCase constants[] = {
    CONSTANT(GPSc, c, "299792458", DOUBLE),
    CONSTANT(GPSc, freq0, "10230000", DOUBLE),
    CONSTANT(GPSc, freq1, "1575420000", DOUBLE),
    CONSTANT(GPSc, freq2, "1227600000", DOUBLE),
    CONSTANT(GPSc, freq5, "1176450000", DOUBLE),
    CONSTANT(GPSc, lamb0, "29.30522561094819", DOUBLE),
    CONSTANT(GPSc, lamb1, "0.19029367279836488099", LONGDOUBLE),
    CONSTANT(GPSc, lamb2, "0.24421021342456826394", LONGDOUBLE),
    CONSTANT(GPSc, lamb5, "0.25482804879085384063", LONGDOUBLE),
    CONSTANT(GPSc, lamWL, "0.86191840032200563735", LONGDOUBLE),
    CONSTANT(GPSc, lamNL, "0.106953378142146684935", LONGDOUBLE),
    CONSTANT(GPSc, LCion1, "2.54572778016316", DOUBLE),
    CONSTANT(GPSc, LCion2, "1.5457277801631601", DOUBLE),
    CONSTANT(GPSc, LCwl1, "4.529411764705882", DOUBLE),
    CONSTANT(GPSc, LCwl2, "3.5294117647058822", DOUBLE),
    CONSTANT(GPSc, LCnl1, "0.5620437956204379", DOUBLE),
    CONSTANT(GPSc, LCnl2, "0.43795620437956206", DOUBLE),
    CONSTANT(GPSc, alpha, "1.6469444444444448", DOUBLE),
    CONSTANT(GPSc, f1_f2, "1.2833333333333334", DOUBLE),

    CONSTANT(GLONASSc, c, "299792458", DOUBLE),
    CONSTANT(GLONASSc, freq0, "178000000", DOUBLE),
    CONSTANT(GLONASSc, freq10, "1602000000", DOUBLE),
    CONSTANT(GLONASSc, freq20, "1246000000", DOUBLE),
    CONSTANT(GLONASSc, freq3, "1202025000", DOUBLE),
    CONSTANT(GLONASSc, dfreq10, "562500", DOUBLE),
    CONSTANT(GLONASSc, dfreq20, "437500", DOUBLE),
    CONSTANT(GLONASSc, lamb10, "0.18713636579275905118", LONGDOUBLE),
    CONSTANT(GLONASSc, lamb20, "0.24060389887640449438", LONGDOUBLE),
    CONSTANT(GLONASSc, lamb3, "0.24940617541232503483", LONGDOUBLE),
    CONSTANT(GLONASSc, LCion1, "2.53125", DOUBLE),
    CONSTANT(GLONASSc, LCion2, "1.53125", DOUBLE),
    CONSTANT(GLONASSc, LCwl1, "4.5", DOUBLE),
    CONSTANT(GLONASSc, LCwl2, "3.5", DOUBLE),
    CONSTANT(GLONASSc, LCnl1, "0.5625", DOUBLE),
    CONSTANT(GLONASSc, LCnl2, "0.4375", DOUBLE),
    CONSTANT(GLONASSc, alpha, "1.653061224489796", DOUBLE),
    CONSTANT(GLONASSc, f1_f2, "1.2857142857142858", DOUBLE),

    CONSTANT(GALILEOc, c, "299792458", DOUBLE),
    CONSTANT(GALILEOc, freq0, "10230000", DOUBLE),
    CONSTANT(GALILEOc, freq1, "1575420000", DOUBLE),
    CONSTANT(GALILEOc, freq2, "1207140000", DOUBLE),
    CONSTANT(GALILEOc, freq5, "1176450000", DOUBLE),
    CONSTANT(GALILEOc, freq8, "1191795000", DOUBLE),
    CONSTANT(GALILEOc, lamb0, "29.30522561094819", DOUBLE),
    CONSTANT(GALILEOc, lamb1, "0.19029367279836488099", LONGDOUBLE),
    CONSTANT(GALILEOc, lamb2, "0.24834936958430670909", LONGDOUBLE),
    CONSTANT(GALILEOc, lamb5, "0.25482804879085384063", LONGDOUBLE),
    CONSTANT(GALILEOc, lamb8, "0.25154700095234499289", LONGDOUBLE),
    CONSTANT(GALILEOc, lamWL, "0.8140340447485608797", LONGDOUBLE),
    CONSTANT(GALILEOc, lamNL, "0.107739800040250704675", LONGDOUBLE),
    CONSTANT(GALILEOc, LCion1, "2.421977124183006", DOUBLE),
    CONSTANT(GALILEOc, LCion2, "1.4219771241830066", DOUBLE),
    CONSTANT(GALILEOc, LCwl1, "4.277777777777778", DOUBLE),
    CONSTANT(GALILEOc, LCwl2, "3.2777777777777777", DOUBLE),
    CONSTANT(GALILEOc, LCnl1, "0.5661764705882353", DOUBLE),
    CONSTANT(GALILEOc, LCnl2, "0.4338235294117647", DOUBLE),
    CONSTANT(GALILEOc, alpha, "1.7032461936225225", DOUBLE),
    CONSTANT(GALILEOc, f1_f2, "1.305084745762712", DOUBLE),
};

// Scans all 32 rows and the given number of columns.
bool AllZero(matrix<long double>& m, long cols) {
  for (long i = 0; i < 32; ++i)
    for (long j = 0; j < cols; ++j)
      if (m(i, j) != 0) return false;
  return true;
}

bool AllTablesZero() {
  using namespace GLONASSc;
  // freq, lamb and alphaG have two columns; lambWL and lambNL have one.
  return AllZero(freq, 2) && AllZero(lamb, 2) && AllZero(lambWL, 1) && AllZero(lambNL, 1) && AllZero(alphaG, 2);
}

// A global defined after the tables: it is built after them and destroyed
// before them, so it sees them from both ends of the run.
bool tablesZeroBeforeMain = false;
bool reportAtDestruction = false;
// Its constructor runs before main and records whether the tables are still zero; its destructor
// runs at exit.
struct TableWatcher {
  TableWatcher() { tablesZeroBeforeMain = AllTablesZero(); }
  ~TableWatcher() {
    // Only the ProgramError test sets the flag, so only that child prints slot 5's first
    // frequency.
    if (reportAtDestruction) std::cout << "at exit " << static_cast<long>(GLONASSc::freq(5, 0));
  }
} watcher;

const std::string rule(60, '*');
// Builds the full range error text: a 60-star frame, the operator, and the index and last valid
// index as the callers pass them, padded to five characters.
std::string MatrixRangeReport(const char* what, const char* index, const char* last) {
  return "\n" + rule + "\nMATRIX::ERROR:\n\n\tOperator:   ()\n" + what + " index not in range: " + index + " -> [    0," +
         last + "]\n\n" + rule + "\nExiting program...\n\n";
}

}  // namespace

TEST(mGNSSc, ConstantsHoldTheirValuesBitForBit) {
  for (const auto& c : constants) {
    EXPECT_TRUE(SameValue(c.value, Read(c))) << c.name;
    // A double constant carries no bits beyond a double; a long double one does.
    const bool fitsDouble = static_cast<long double>(static_cast<double>(c.value)) == c.value;
    EXPECT_EQ(fitsDouble, c.held == DOUBLE) << c.name;
  }
}

struct RelationCase { const char* name; long double value, relation; };
TEST(mGNSSc, DerivedConstantsFollowTheirRelations) {
  const RelationCase cases[] = {
      {"GPS L1", GPSc::freq1, 154 * GPSc::freq0},
      {"GPS L2", GPSc::freq2, 120 * GPSc::freq0},
      {"GPS L5", GPSc::freq5, 115 * GPSc::freq0},
      {"GPS lamb0", GPSc::lamb0, static_cast<double>(GPSc::c) / static_cast<double>(GPSc::freq0)},
      {"GPS lamb1", GPSc::lamb1, GPSc::lamb0 / 154},
      {"GPS lamb2", GPSc::lamb2, GPSc::lamb0 / 120},
      {"GPS lamWL", GPSc::lamWL, GPSc::lamb1 * GPSc::lamb2 / (GPSc::lamb2 - GPSc::lamb1)},
      {"GPS lamNL", GPSc::lamNL, GPSc::lamb1 * GPSc::lamb2 / (GPSc::lamb1 + GPSc::lamb2)},
      {"GPS f1_f2", GPSc::f1_f2, 1575420000.0 / 1227600000.0},
      {"GPS alpha", GPSc::alpha, static_cast<double>(GPSc::f1_f2) * static_cast<double>(GPSc::f1_f2)},
      {"GLONASS lamb10", GLONASSc::lamb10, GLONASSc::c / GLONASSc::freq10},
      {"GLONASS lamb3", GLONASSc::lamb3, GLONASSc::c / GLONASSc::freq3},
      {"Galileo E5", GALILEOc::freq8, 116.5L * GALILEOc::freq0},
      {"Galileo lamb8", GALILEOc::lamb8, GALILEOc::lamb0 / 116.5L},
      {"Galileo lamWL", GALILEOc::lamWL, GALILEOc::lamb1 * GALILEOc::lamb2 / (GALILEOc::lamb2 - GALILEOc::lamb1)},
  };
  for (const auto& c : cases) EXPECT_TRUE(HoldsRelation(c.value, c.relation)) << c.name;
}

TEST(GLONASScTables, ZeroFilledBeforeMain) {
  EXPECT_TRUE(tablesZeroBeforeMain);
  EXPECT_EQ(GLONASSc::freq.NRow(), 32);
  EXPECT_EQ(GLONASSc::alphaG.NRow(), 32);
  EXPECT_EQ(GLONASSc::lambNL.NRow(), 32);
}

TEST(GLONASScTables, OneColumnTablesHaveNoSecondColumn) {
  // lambWL has only column 0, so column 1 is out of range and the child exits with 1.
  auto r = RunInChild([] { GLONASSc::lambWL(0, 1) = 1; });
  EXPECT_PROCESS(r, MatrixRangeReport("Column", "    1", "    0"), "", 1);
}

TEST(GLONASScSetFrequency, ChannelZeroInSlotOne) {
  using namespace GLONASSc;
  // Channel 0 in slot 1 gives 1602 and 1246 MHz. Each wavelength is c over its frequency. The wide
  // lane is c over 356 MHz, the difference, and the narrow lane c over 2848 MHz, the sum. alphaG
  // holds the square of the GPS L1 frequency over each frequency.
  SetFrequency(0, 1);
  EXPECT_EQ(freq(1, 0), 1602000000.0L);
  EXPECT_EQ(freq(1, 1), 1246000000.0L);
  EXPECT_EQ(lamb(1, 0), c / 1602000000.0L);
  EXPECT_EQ(lamb(1, 1), c / 1246000000.0L);
  // The wide lane of channel 0 is c over the frequency difference.
  EXPECT_NEAR(static_cast<double>(lambWL(1)), 299792458.0 / 356000000.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(lambNL(1)), 299792458.0 / 2848000000.0, 1e-15);
  const long double q0 = 1575420000.0L / 1602000000.0L, q1 = 1575420000.0L / 1246000000.0L;
  EXPECT_EQ(alphaG(1, 0), q0 * q0);
  EXPECT_EQ(alphaG(1, 1), q1 * q1);
  // Only slot 1 was filled.
  EXPECT_EQ(freq(0, 0), 0.0L);
  EXPECT_EQ(alphaG(2, 1), 0.0L);
}

TEST(GLONASScSetFrequency, NegativeChannel) {
  using namespace GLONASSc;
  // Channel -7 gives 1602 MHz - 7 × 562.5 kHz = 1598.0625 MHz and 1246 MHz - 7 × 437.5 kHz =
  // 1242.9375 MHz.
  SetFrequency(-7, 3);
  EXPECT_EQ(freq(3, 0), 1598062500.0L);
  EXPECT_EQ(freq(3, 1), 1242937500.0L);
  EXPECT_EQ(lamb(3, 1), c / 1242937500.0L);
  // Slot 31 is the last row; channel 6 adds 3.375 MHz and 2.625 MHz.
  SetFrequency(6, 31);
  EXPECT_EQ(freq(31, 0), 1605375000.0L);
  EXPECT_EQ(freq(31, 1), 1248625000.0L);
}

TEST(GLONASScSetFrequency, SlotOutsideTheTablesEndsTheProgram) {
  // Slots 32 and -1 lie outside rows 0 to 31, and each is refused with the row report.
  auto above = RunInChild([] { GLONASSc::SetFrequency(0, 32); });
  EXPECT_PROCESS(above, MatrixRangeReport("Row", "   32", "   31"), "", 1);
  auto below = RunInChild([] { GLONASSc::SetFrequency(1, -1); });
  EXPECT_PROCESS(below, MatrixRangeReport("Row", "   -1", "   31"), "", 1);
}

TEST(GLONASScTables, LiveThroughTheExitOfAnErrorReport) {
  auto r = RunInChild([] {
    // The expected output shows the watcher's destructor running after ProgramError and still
    // reading slot 5's 1602 MHz.
    GLONASSc::SetFrequency(0, 5);
    reportAtDestruction = true;
    ProgramError("SkyLag", "x");
  });
  EXPECT_PROCESS(r, "at exit 1602000000", "\n**** SkyLag: Error -> x ****\n     Exiting SkyLag ... \n\n", 1);
}
