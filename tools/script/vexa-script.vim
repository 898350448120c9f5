" Vim syntax file for the VEXA script language (.vs sources, .vsh headers).
if exists("b:current_syntax")
  finish
endif

syn keyword vexaStructure screen object
syn keyword vexaHandler   on nextgroup=vexaHandlerKind skipwhite
syn keyword vexaHandlerKind contained init info use move with default trap key throw useon doubleuse doubleinfo doublemove
syn keyword vexaConditional if else
syn keyword vexaRepeat    while break continue
syn keyword vexaStatement return yield
syn keyword vexaInclude   import
syn keyword vexaStorage   const my
syn keyword vexaBoolean   true false
syn match   vexaNumber    "\<\d\+\>"
syn match   vexaNumber    "\<0[xX]\x\+\>"
syn match   vexaEscape    contained "\\[nt\\\"]\|\\x\x\x"
syn region  vexaString    start=+"+ skip=+\\\\\|\\"+ end=+"+ oneline contains=vexaEscape
syn match   vexaCall      "\<\h\w*\ze\s*("
syn match   vexaNamedArg  "\<\h\w*\ze\s*:"
syn keyword vexaTodo      contained TODO FIXME XXX
syn match   vexaComment   "//.*$" contains=vexaTodo
syn region  vexaComment   start="/\*" end="\*/" contains=vexaTodo

hi def link vexaStructure   Structure
hi def link vexaHandler     Keyword
hi def link vexaHandlerKind Type
hi def link vexaConditional Conditional
hi def link vexaRepeat      Repeat
hi def link vexaStatement   Statement
hi def link vexaInclude     Include
hi def link vexaStorage     StorageClass
hi def link vexaBoolean     Boolean
hi def link vexaNumber      Number
hi def link vexaString      String
hi def link vexaEscape      SpecialChar
hi def link vexaCall        Function
hi def link vexaNamedArg    Identifier
hi def link vexaComment     Comment
hi def link vexaTodo        Todo

let b:current_syntax = "vexa"
