// The texts of the messages, beside their codes.
#include "workspace/messages.h"

#include <array>
#include <cstddef>

namespace vorn {

namespace {

// Turns a message code into its fixed text by direct index into a table built at compile time. A
// row pairs a code with its text, but the lookup reads the text alone and takes the number of the
// code as the position. The order of the rows is therefore part of the program, and three
// compile-time checks tie the table to the enum: its size, its order and the difference of its
// texts. A code added or moved in the enum needs the same change here, or the build fails. The
// table is constant, so lookups share no changing state and need no setup call.
struct Entry {
  // Read by the order check alone; text() never looks at it. It is in the row so that a misplaced
  // row can be detected: a bare list of strings would still compile after two neighbours were
  // swapped, and would then show the wrong message.
  Msg code;
  // A view of a string literal, which lives for the whole run, so the row owns nothing. Blanks at
  // either end are part of the text, since callers append names and numbers straight after it. No
  // text may be a single blank: Errors::report would take it for its blank report and not show it
  // as a message.
  std::string_view text;
};

// In the order of the enum; the checks below hold each text beside its code.
constexpr std::array kEntries = {
    // workspace: the error reporter
    Entry{Msg::kInputIgnored, " Error :: Input ignored. "},
    Entry{Msg::kErrorHead, " ERROR=="},
    // workspace: nodes and the work stack
    Entry{Msg::kWorkspaceFull, " ! VORN workspace filled, try deleting functions with /INIT"},
    Entry{Msg::kBadNodeInChange, " ! Bad node # in change node "},
    Entry{Msg::kBadNodeAddress, " ! Bad NodeAddress: "},
    Entry{Msg::kOutOfMemory, " ! OUT OF MEMORY (PERHAPS A SELF REFERENCING USER FUNCTION)"},
    Entry{Msg::kAnalysisProblem, " ! PROBLEM DURING EQUATION ANALYSIS "},
    // workspace: stops
    Entry{Msg::kStopBadAddress, " Bad Address for node: "},
    Entry{Msg::kStopBadNode, " Error, bad node # in "},
    Entry{Msg::kStopBadNodeNumber, "node="},
    Entry{Msg::kStopBadNodeOper, " oper="},
    Entry{Msg::kCheckFreeList, " Workspace check: bad free list"},
    Entry{Msg::kCheckFreeCount, " Workspace check: free count differs from the free list"},
    Entry{Msg::kCheckConstant, " Workspace check: constant node changed"},
    Entry{Msg::kCheckLinkOutside, " Workspace check: link outside the workspace"},
    Entry{Msg::kCheckFreeLinked, " Workspace check: a stored tree links a free node"},
    // console
    Entry{Msg::kProgramStopped, "Stop - Program terminated."},
    Entry{Msg::kDosEnterCommand, " Enter one shell command."},
    Entry{Msg::kDosHintCommand, "   (Hint: for a temporary exit to the shell, enter "},
    Entry{Msg::kDosHintReturn, "        and then enter exit to return to "},
    Entry{Msg::kDosCommandPrompt, " ... ? "},
    Entry{Msg::kDosCannotStart, " Can not start the command interpreter: "},
    Entry{Msg::kValueBadInput, "$ %BAD INPUT -- REENTER :: "},
    Entry{Msg::kValueHelpEnter, " Enter a value."},
    Entry{Msg::kValueHelpSpecial, "    Special values are: E= 2.7182   PI=3.1416 "},
    Entry{Msg::kValueHelpFormats, "    Any entry format may be used (real,integer,exponential)"},
    Entry{Msg::kValueHelpDos, "    Note: For a temporary shell, Enter ^E, then "},
    Entry{Msg::kValueHelpDosTail, "; exit returns "},
    Entry{Msg::kValueHelpReenter, "$ REENTER::"},
    Entry{Msg::kValueDefaultHead, "(<CR>="},
    Entry{Msg::kValueDefaultTail, ") ?"},
    // console: files
    Entry{Msg::kInputAlreadyRead, " ! Input file already read in this run:"},
    Entry{Msg::kTooManyInputFiles, " ! More than 256 input files in this run:"},
    Entry{Msg::kOutputIsInput, " ! Output file is the input file being read:"},
    Entry{Msg::kOutputLocked, " ! Output file in use by another run:"},
    Entry{Msg::kUserInput, " User Input of equations."},
    Entry{Msg::kAskInputFile, " Enter name for input file ?"},
    Entry{Msg::kNotReadingInput, " Results will NOT be read from input file"},
    Entry{Msg::kInputFrom, " Input from:"},
    Entry{Msg::kCannotOpenInput, " Can not open input file:"},
    Entry{Msg::kClosingOutputPrompted, " Closing output file :"},
    Entry{Msg::kAskOutputFile, " Enter name for output file ?"},
    Entry{Msg::kNotSavingOutput, " Results will NOT be saved to output file"},
    Entry{Msg::kClosingOutput, " Closing output file: "},
    Entry{Msg::kSavingTo, " Saving results to: "},
    Entry{Msg::kCannotOpenOutput, " Can not open output file:"},
    Entry{Msg::kNoSuchFile, " No such file: Reenter. "},
    Entry{Msg::kCannotWriteOutput, " ! Can not write to output file:"},
    Entry{Msg::kInputReadsItself, " ! Input file reads itself:"},
    Entry{Msg::kInputTooDeep, " ! More than 16 input files open at once:"},
    Entry{Msg::kInputNotText, "a NUL byte: not a text file"},
    // console: the session's keys and history
    Entry{Msg::kSearchHead, "(reverse-i-search)`"},
    Entry{Msg::kSearchFailed, "(failed reverse-i-search)`"},
    Entry{Msg::kSearchTail, "': "},
    Entry{Msg::kHistoryNotRead, " ! History not read from "},
    Entry{Msg::kHistoryNotSaved, " ! History not saved to "},
    // symbols
    Entry{Msg::kTooManyFunctions, " ! Too many functions defined "},
    Entry{Msg::kNoArgnamePermanent, " ! No argument name for permanent functions"},
    Entry{Msg::kNoArgnameMissing, " !No argname for non existent function "},
    Entry{Msg::kNonexistentFunction, " !non existent function "},
    Entry{Msg::kTooManyVariables, " ! TOO MANY VARIABLES SPECIFIED "},
    Entry{Msg::kNonexistentVariable, " ! referencing nonexistent variable "},
    // parse
    Entry{Msg::kBadSpecification, " ! BAD EQUATION SPECIFICATION "},
    Entry{Msg::kBadEquationShort, " !Bad Equation "},
    Entry{Msg::kBadNumber, " ! BAD NUMBER SPECIFIED "},
    Entry{Msg::kUnspecifiedFunction, " ! UNSPECIFIED FUNCTION "},
    Entry{Msg::kUndefinedVariable, " ! REFERENCING UNDEFINED VARIABLE "},
    Entry{Msg::kBadEquation, " ! Bad equation specification "},
    Entry{Msg::kNameTooLong, " ! Name longer than 12 characters: "},
    Entry{Msg::kNotAName, " ! Not a name: "},
    // eval: the math module
    Entry{Msg::kTrigLarge, " ! Trig Function fails with large numbers"},
    Entry{Msg::kTangentDegrees, " ! Bad argument to tangent (DEGREES) "},
    Entry{Msg::kTangentRadians, " ! Bad argument to tangent (RADIAN) "},
    Entry{Msg::kArcsinDegrees, " ! IMPOSSIBLE ARCSIN "},
    Entry{Msg::kArcsinRadians, " ! IMPOSSIBLE ARCSINR "},
    Entry{Msg::kArccosDegrees, " ! IMPOSSIBLE ARCCOS "},
    Entry{Msg::kArccosRadians, " ! IMPOSSIBLE ARCCOSR "},
    Entry{Msg::kExponentLarge, " ! Value to large to exponentiate"},
    Entry{Msg::kLogRefused, " ! CAN NOT TAKE LOG. "},
    Entry{Msg::kLog10Refused, " ! CAN NOT TAKE LOG10 "},
    Entry{Msg::kSqrtNegative, " ! Square Root of negative number "},
    Entry{Msg::kFactorialRange, "  !  > 170 or <0, can Not take factorial "},
    Entry{Msg::kFactorialFraction, "  ! Can Not take factorial of fraction "},
    Entry{Msg::kMathFailure, " ! Failure in Math Module "},
    Entry{Msg::kZeroOverZero, " ! 0/0 is undefined "},
    Entry{Msg::kDivideBy0, " ! Divide by 0 "},
    Entry{Msg::kUnknownMathOperator, " ! Unrecognized math operator "},
    Entry{Msg::kZeroPower, " ! Bad Exponentiation of 0.0 "},
    Entry{Msg::kPowerTooLarge, "! Exponentiation error: too large"},
    Entry{Msg::kPowerNegative, "! Exponentiation error: negative number"},
    Entry{Msg::kOverflow, " ! Result too large (overflow) "},
    // eval: evaluation and statements
    Entry{Msg::kDeletedFunction, " ! Accessing deleted function "},
    Entry{Msg::kInterrupted, " ! Stopped by Ctrl-C "},
    Entry{Msg::kStopWalkState, " Evaluation: unknown walk state on the work stack"},
    Entry{Msg::kRedefinePermanentVariable, "  ! ATTEMPT TO REDEFINE PERMANENT VARIABLE"},
    Entry{Msg::kPermanentArgument, " ! Can Not Use Permanent Variable as Function Argument"},
    Entry{Msg::kRedefinePermanentFunction, " ! Attempt to redefine permanent function"},
    Entry{Msg::kEvaluationStopped, " ! Evaluation stopped by user."},
    // present
    Entry{Msg::kNoUserFunctions, " No user functions"},
    Entry{Msg::kCannotPrintNumber, " Cant print number.     "},
    // simplify: builders, signs, comparison
    Entry{Msg::kDivideBy0InDerivative, " ! Divide by 0 in derivative "},
    Entry{Msg::kDivideByZeroInSimplification, " ! Divide by zero in simplification "},
    Entry{Msg::kNonValue, " ! Unexpected non-value in get_val8 "},
    Entry{Msg::kStopCompareNode, " Bad Node #  kompare_nodes:"},
    // simplify: rules
    Entry{Msg::kBracketAfterFunction, " ! ( does not follow function. "},
    Entry{Msg::kFunctionMemory, " ! Out of memory on Function simplifcation"},
    Entry{Msg::kMathMemory, " ! Out of memory on math simplifcation"},
    Entry{Msg::kPlusWithoutBracket, " Trying to make + but not ( "},
    Entry{Msg::kMinusWithoutBracket, " Trying to make - but not ( "},
    Entry{Msg::kInMergeSignChain, " ! In Kollapse_iopr "},
    Entry{Msg::kTooManyTerms, " ! List of A + B .. to long to simplify"},
    Entry{Msg::kBadPlaceInSum, " ! bad location in  mondo_add "},
    Entry{Msg::kStopSumWalk, " IMPOSSIBLE in Mondo_add "},
    Entry{Msg::kStopNegativeSecond, " TMPNODE < 0 "},
    Entry{Msg::kTooManyFactors, " ! Product list too long to simplify "},
    Entry{Msg::kStopProductWalk, " IMPOSSIBLE in mondo mult "},
    Entry{Msg::kStopZeroBase, " Zero bnode in mondo mult "},
    Entry{Msg::kDivideByZero, " ! Divide by zero "},
    Entry{Msg::kStopFactorIntoQuotient, " Impossible in simp_1div "},
    Entry{Msg::kStopSignedSon, " Error in ferret abs "},
    Entry{Msg::kTimesNegative, " ! Error in x * -a . "},
    Entry{Msg::kTimesNegativeRight, " ! Error in x * -a "},
    Entry{Msg::kPlusNegative, " ! Error in A + -B "},
    Entry{Msg::kOverMinusOne, " ! problem in A/1 "},
    // simplify: the pass and the driver
    Entry{Msg::kTerminalStatus, " ! Impossible status of Terminal node"},
    Entry{Msg::kStopSimplification, " Impossible in Simplification "},
    Entry{Msg::kSimpNoSuchFunction, " No such function:"},
    Entry{Msg::kSimpPermanent, " Can`t simplify permanent function"},
    Entry{Msg::kSimpAchieved, " Simplification achieved on iteration# "},
    Entry{Msg::kSimpAttention, " Attention: "},
    Entry{Msg::kSimpNotAchieved, "   Full simplification NOT achieved after 40 iterations."},
    Entry{Msg::kSimpStopped, " Simplification stopped by user."},
    Entry{Msg::kSimpSimplifying, " Simplifying "},
    Entry{Msg::kSimpWithName, " w/name="},
    Entry{Msg::kSimpIteration, " Iteration # "},
    Entry{Msg::kSimpWithAlgebra, "w/ "},
    Entry{Msg::kSimpWithoutAlgebra, "w/o"},
    Entry{Msg::kSimpAlgebra, " algebra"},
    Entry{Msg::kSimpEscToStop, " (ESC to stop)"},
    // deriv
    Entry{Msg::kNoSuchFunction, " No such function"},
    Entry{Msg::kNotUserFunction, " Not A USER function "},
    Entry{Msg::kDerivativeOfMod, " ! Can not take derivative of Mod operator"},
    Entry{Msg::kDerivUnknownOperator, " ! Unrecognized operator in Deriv routine "},
    Entry{Msg::kStopDerivContinuation, " Impossible continuation in Deriv routine "},
    Entry{Msg::kDerivativeUndefined, " ! Derivative undefined: ABS or INT"},
    Entry{Msg::kDerivativeUndefinedFact, " ! Derivative undefined: FACT "},
    Entry{Msg::kUndefinedDerivative, " ! Referencing undefined derivative"},
    // main: commands
    Entry{Msg::kBadFunctionDefinition, " Bad Function definition "},
    Entry{Msg::kVariablesHead, " Variables: "},
    Entry{Msg::kNoUserVariables, " No user variables."},
    Entry{Msg::kAssignValues, " Please assign numeric values to current variables:"},
    Entry{Msg::kVariablePrompt, " Variable :"},
    Entry{Msg::kNewFunction, " New function: "},
    Entry{Msg::kNowDefined, " now defined."},
    Entry{Msg::kSimpOptionsNote, " Note: you can set simplification options with /INIT "},
    Entry{Msg::kFunctionEcho, " Function :: "},
    Entry{Msg::kSumNeedsTerms, " ! List of terms MUST follow /SUM "},
    Entry{Msg::kTrigRadians, " Default trig arguments :: RADIANS "},
    Entry{Msg::kTrigDegrees, " Default trig arguments :: DEGREES "},
    Entry{Msg::kLatexNeedsName, " ! Name a user function after /LATEX "},
    Entry{Msg::kPlotNeedsName, " ! Name a user function after /PLOT "},
    Entry{Msg::kPlotBadRange, " ! The range of /PLOT is two numbers, from < to "},
    Entry{Msg::kPlotTooMany, " ! Too many functions for one plot "},
    Entry{Msg::kPlotWritten, " Plot written to: "},
    Entry{Msg::kPlotNotWritten, " ! Can not write the plot file "},
    Entry{Msg::kPlotNoValues, " No value could be computed in the range for: "},
    Entry{Msg::kPlotTitle, "VORN plot of "},
    Entry{Msg::kPlotStopped, " ! Plot stopped by user: no file written"},
    Entry{Msg::kTableNeedsName, " ! Name a user function after /TABLE "},
    Entry{Msg::kTableBadGrid, " ! The points of /TABLE are three numbers, from to step, the step toward to "},
    Entry{Msg::kTableTooMany, " ! A table has at most 10001 points "},
    Entry{Msg::kTableTooManyFunctions, " ! Too many functions for one table "},
    Entry{Msg::kTableWritten, " Table written to: "},
    Entry{Msg::kTableNotWritten, " ! Can not write the table file "},
    Entry{Msg::kTableNotCsv, " ! /TO of /TABLE names a .csv file: "},
    Entry{Msg::kTableStopped, " ! Table stopped by user: nothing written"},
    Entry{Msg::kOptionUnknown, " ! Unknown option of "},
    Entry{Msg::kOptionTwice, " ! Option given twice: "},
    Entry{Msg::kOptionNeedsFile, " ! /TO needs a file name "},
    Entry{Msg::kPlotBadY, " ! /Y of /PLOT is two numbers, low < high "},
    Entry{Msg::kPlotLogY, " ! /Y with /LOGY is two numbers, 0 < low < high "},
    Entry{Msg::kPlotNotSvgOrTex, " ! /TO of /PLOT names a .svg or a .tex file: "},
    Entry{Msg::kPlotNoPositive, " No value above 0 in the range for: "},
    // main: the run
    Entry{Msg::kCommandLineTooLong, " ! Command line longer than 650 characters: not carried out"},
    Entry{Msg::kCommandlineOnly, " This version of VORN is for commandline input only "},
    Entry{Msg::kUsingInput, " Using /IN= "},
    Entry{Msg::kReturnCode, "Return code "},
    Entry{Msg::kInputLineCut, " ! Input line longer than"},
    Entry{Msg::kInputLineCutTail, " characters: not carried out"},
    Entry{Msg::kCannotReadInput, " ! Can not read input file:"},
    Entry{Msg::kJoinedLineTooLong, " ! Joined line longer than 650 characters: not carried out"},
    Entry{Msg::kVersionHead, "vorn "},
    Entry{Msg::kWriteError, "vorn: write error: "},
    Entry{Msg::kNoteHead, "vorn: "},
    Entry{Msg::kCommandLinePlace, "command line"},
    Entry{Msg::kUnknownOption, "vorn: unrecognized option '"},
    Entry{Msg::kUnknownOptionTail, "'"},
    Entry{Msg::kTryHelp, "Try 'vorn --help' for more information."},
    // main: what each command word does
    Entry{Msg::kWordHelp, "the description of the program (also ?)"},
    Entry{Msg::kWordNoEffect, "no effect (kept for older input files)"},
    Entry{Msg::kWordDefine, "a new value for each user variable"},
    Entry{Msg::kWordDeriv, "derivative of a user function (name F')"},
    Entry{Msg::kWordRadians, "trigonometric functions take radians"},
    Entry{Msg::kWordDegrees, "trigonometric functions take degrees"},
    Entry{Msg::kWordOut, "copy results to file; alone: close or ask"},
    Entry{Msg::kWordIn, "go on in file; /IN=file: then come back"},
    Entry{Msg::kWordVar, "list the variables (or the one named)"},
    Entry{Msg::kWordSum, "the sum of a list of numbers and terms"},
    Entry{Msg::kWordRem, "a remark, copied to the output file"},
    Entry{Msg::kWordSimp, "simplify a user function (name F_S)"},
    Entry{Msg::kWordLatex, "each user function as a line of LaTeX"},
    Entry{Msg::kWordPlot, "draw user functions: SVG, or pgfplots (.tex)"},
    Entry{Msg::kWordTable, "values of user functions, or a CSV file"},
    Entry{Msg::kWordExit, "end the run"},
    Entry{Msg::kWordComment, "a comment (blanks may come first)"},
    // main: the session
    Entry{Msg::kSessionPrompt, " VORN> "},
    Entry{Msg::kSessionMore, "  ...> "},
    Entry{Msg::kSessionAlone, "vorn: -i (--interactive) takes no other arguments"},
};

// Compares the code of a row with the index of that row. Enumerators without a given value count
// up from 0, so input_ignored has to be row 0, error_head row 1 and workspace_full row 2. Being
// constexpr, it can run inside the static_assert below.
constexpr bool in_code_order() {
  // The first row out of place decides. With the error_head row left out, workspace_full would sit
  // at index 1 with code 2, and 2 != 1 gives false. The cast is needed because a scoped enum does
  // not convert to a number by itself.
  for (std::size_t i = 0; i < kEntries.size(); ++i)
    if (static_cast<std::size_t>(kEntries[i].code) != i) return false;
  // True says only that the rows present are in place. A table that lacks its last rows gets here
  // as well, since the loop ends at the table's own size; the size check has to catch that case.
  return true;
}

// One code per message: two codes of one text would drift apart.
constexpr bool texts_differ() {
  // j starts after i, so a pair is compared once and a row is never held against itself, which
  // would always be equal. For n rows with no duplicate that makes n(n - 1)/2 comparisons, so the
  // compiler's work grows with the square of the table.
  for (std::size_t i = 0; i < kEntries.size(); ++i)
    for (std::size_t j = i + 1; j < kEntries.size(); ++j)
      if (kEntries[i].text == kEntries[j].text) return false;
  // The comparison is exact, blanks and punctuation included, unlike texts_equal, which ignores
  // trailing blanks. Near twins therefore pass: times_negative ends in "-a . " and
  // times_negative_right in "-a ", while closing_output and closing_output_prompted differ only in
  // the side of the colon on which the blank stands.
  return true;
}

static_assert(kEntries.size() == static_cast<std::size_t>(Msg::kCount), "one text per message code");
static_assert(in_code_order(), "each text sits beside its code, in the order of the enum");
static_assert(texts_differ(), "each text has one code");

}  // namespace

// There is no search and no range test, so m must be a code before Msg::count; count itself would
// be one past the last row. The view returned stays valid for the whole run, so callers may keep
// it without a copy. It carries its exact length, which lets Errors::report subtract the size of
// the head from its buffer without counting characters.
std::string_view text(Msg m) { return kEntries[static_cast<std::size_t>(m)].text; }

}  // namespace vorn
