// Every message the system shows: one code per text. Callers name the code;
// a message with a name or a number after it keeps its fixed head here and
// the caller appends the rest.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn {

enum class Msg : std::uint8_t {
  // Workspace: the error reporter
  kInputIgnored,
  kErrorHead,

  // Workspace: nodes and the work stack
  kWorkspaceFull,
  kBadNodeInChange,
  kBadNodeAddress,
  kOutOfMemory,
  kAnalysisProblem,

  // Workspace: stops
  kStopBadAddress,
  kStopBadNode,
  kStopBadNodeNumber,
  kStopBadNodeOper,
  kCheckFreeList,
  kCheckFreeCount,
  kCheckConstant,
  kCheckLinkOutside,
  kCheckFreeLinked,

  // Console
  kProgramStopped,
  kDosEnterCommand,
  kDosHintCommand,
  kDosHintReturn,
  kDosCommandPrompt,
  kDosCannotStart,
  kValueBadInput,
  kValueHelpEnter,
  kValueHelpSpecial,
  kValueHelpFormats,
  kValueHelpDos,
  kValueHelpDosTail,
  kValueHelpReenter,
  kValueDefaultHead,
  kValueDefaultTail,

  // Console: files
  kInputAlreadyRead,
  kTooManyInputFiles,
  kOutputIsInput,
  kOutputLocked,
  kUserInput,
  kAskInputFile,
  kNotReadingInput,
  kInputFrom,
  kCannotOpenInput,
  kClosingOutputPrompted,
  kAskOutputFile,
  kNotSavingOutput,
  kClosingOutput,
  kSavingTo,
  kCannotOpenOutput,
  kNoSuchFile,
  kCannotWriteOutput,
  kInputReadsItself,
  kInputTooDeep,
  kInputNotText,

  // Console: the session's keys and history
  kSearchHead,
  kSearchFailed,
  kSearchTail,
  kHistoryNotRead,
  kHistoryNotSaved,

  // Symbols
  kTooManyFunctions,
  kNoArgnamePermanent,
  kNoArgnameMissing,
  kNonexistentFunction,
  kTooManyVariables,
  kNonexistentVariable,

  // Parse
  kBadSpecification,
  kBadEquationShort,
  kBadNumber,
  kUnspecifiedFunction,
  kUndefinedVariable,
  kBadEquation,
  kNameTooLong,
  kNotAName,

  // Eval: the math module
  kTrigLarge,
  kTangentDegrees,
  kTangentRadians,
  kArcsinDegrees,
  kArcsinRadians,
  kArccosDegrees,
  kArccosRadians,
  kExponentLarge,
  kLogRefused,
  kLog10Refused,
  kSqrtNegative,
  kFactorialRange,
  kFactorialFraction,
  kMathFailure,
  kZeroOverZero,
  kDivideBy0,
  kUnknownMathOperator,
  kZeroPower,
  kPowerTooLarge,
  kPowerNegative,
  kOverflow,

  // Eval: evaluation and statements
  kDeletedFunction,
  kInterrupted,
  kStopWalkState,
  kRedefinePermanentVariable,
  kPermanentArgument,
  kRedefinePermanentFunction,
  kEvaluationStopped,

  // Present
  kNoUserFunctions,
  kCannotPrintNumber,

  // Simplify: builders, signs, comparison
  kDivideBy0InDerivative,
  kDivideByZeroInSimplification,
  kNonValue,
  kStopCompareNode,

  // Simplify: rules
  kBracketAfterFunction,
  kFunctionMemory,
  kMathMemory,
  kPlusWithoutBracket,
  kMinusWithoutBracket,
  kInMergeSignChain,
  kTooManyTerms,
  kBadPlaceInSum,
  kStopSumWalk,
  kStopNegativeSecond,
  kTooManyFactors,
  kStopProductWalk,
  kStopZeroBase,
  kDivideByZero,
  kStopFactorIntoQuotient,
  kStopSignedSon,
  kTimesNegative,
  kTimesNegativeRight,
  kPlusNegative,
  kOverMinusOne,

  // Simplify: the pass and the driver
  kTerminalStatus,
  kStopSimplification,
  kSimpNoSuchFunction,
  kSimpPermanent,
  kSimpAchieved,
  kSimpAttention,
  kSimpNotAchieved,
  kSimpStopped,
  kSimpSimplifying,
  kSimpWithName,
  kSimpIteration,
  kSimpWithAlgebra,
  kSimpWithoutAlgebra,
  kSimpAlgebra,
  kSimpEscToStop,

  // Deriv
  kNoSuchFunction,
  kNotUserFunction,
  kDerivativeOfMod,
  kDerivUnknownOperator,
  kStopDerivContinuation,
  kDerivativeUndefined,
  kDerivativeUndefinedFact,
  kUndefinedDerivative,

  // Main: commands
  kBadFunctionDefinition,
  kVariablesHead,
  kNoUserVariables,
  kAssignValues,
  kVariablePrompt,
  kNewFunction,
  kNowDefined,
  kSimpOptionsNote,
  kFunctionEcho,
  kSumNeedsTerms,
  kTrigRadians,
  kTrigDegrees,
  kLatexNeedsName,
  kPlotNeedsName,
  kPlotBadRange,
  kPlotTooMany,
  kPlotWritten,
  kPlotNotWritten,
  kPlotNoValues,
  kPlotTitle,
  kPlotStopped,
  kTableNeedsName,
  kTableBadGrid,
  kTableTooMany,
  kTableTooManyFunctions,
  kTableWritten,
  kTableNotWritten,
  kTableNotCsv,
  kTableStopped,
  kOptionUnknown,
  kOptionTwice,
  kOptionNeedsFile,
  kPlotBadY,
  kPlotLogY,
  kPlotNotSvgOrTex,
  kPlotNoPositive,

  // Main: the run
  kCommandLineTooLong,
  kCommandlineOnly,
  kUsingInput,
  kReturnCode,
  kInputLineCut,
  kInputLineCutTail,
  kCannotReadInput,
  kJoinedLineTooLong,
  kVersionHead,
  kWriteError,
  kNoteHead,
  kCommandLinePlace,
  kUnknownOption,
  kUnknownOptionTail,
  kTryHelp,

  // Main: what each command word does, for the usage summary
  kWordHelp,
  kWordNoEffect,
  kWordDefine,
  kWordDeriv,
  kWordRadians,
  kWordDegrees,
  kWordOut,
  kWordIn,
  kWordVar,
  kWordSum,
  kWordRem,
  kWordSimp,
  kWordLatex,
  kWordPlot,
  kWordTable,
  kWordExit,
  kWordComment,

  // Main: the session
  kSessionPrompt,
  kSessionMore,
  kSessionAlone,
  kCount
};

// The text of message m, exactly as shown, blanks included.
std::string_view text(Msg m);

}  // namespace vorn
