/* Grammar of FED files. The actions run at fixed moments while the file is read (see
   Reader.cc); every midrule action that reads the scanner's last text sits in a state that
   reduces without a lookahead token, so the text is still the one just read. */
%define api.prefix {fed}
%define api.pure full
%param {void* scanner}

%code top {
#include "Reader.hh"
}

%code {
using namespace veltra::fedparser;

static int fedlex(FEDSTYPE*, void* scanner) { return scan(scanner); }
static void federror(void*, const char* message) { reportError(message); }

/* The parser's stacks live in blocks the reader can free when an action raises. */
#define YYMALLOC stackAllocate
#define YYFREE stackFree
}

%token FED_TOKEN_STRING 259
%token FED_TOKEN_LPAR 260
%token FED_TOKEN_RPAR 261
%token FED_TOKEN_ATTRIBUTE 262
%token FED_TOKEN_CLASS 263
%token FED_TOKEN_DIMENSION 264
%token FED_TOKEN_FED 265
%token FED_TOKEN_FEDVERSION 266
%token FED_TOKEN_FEDERATION 267
%token FED_TOKEN_FEDERATE 268
%token FED_TOKEN_INTERACTIONS 269
%token FED_TOKEN_OBJECTS 270
%token FED_TOKEN_RECEIVE 271
%token FED_TOKEN_PARAMETER 272
%token FED_TOKEN_SEC_LEVEL 273
%token FED_TOKEN_SPACE 274
%token FED_TOKEN_SPACES 275
%token FED_TOKEN_TRANSPORT 276
%token FED_TOKEN_TIMESTAMP 277

%%

fed_file:
    FED_TOKEN_FED { startFed(); }
    federation_clause version_clause federate_clauses spaces_clause objects_clause interactions_clause
    FED_TOKEN_RPAR { endFed(); }
    ;

federation_clause: FED_TOKEN_FEDERATION FED_TOKEN_STRING { federationName(); } FED_TOKEN_RPAR ;

version_clause: FED_TOKEN_FEDVERSION FED_TOKEN_STRING { versionName(); } FED_TOKEN_RPAR ;

federate_clauses: %empty | federate_clauses federate_clause ;

federate_clause:
    FED_TOKEN_FEDERATE FED_TOKEN_STRING { federateName(); } FED_TOKEN_STRING { federateLevel(); } FED_TOKEN_RPAR
    ;

spaces_clause: FED_TOKEN_SPACES { openSection("(spaces"); } space_clauses FED_TOKEN_RPAR { closeElement(); } ;

space_clauses: %empty | space_clauses space_clause ;

/* A space or dimension the join answer has no room for ends the reading, as a class does. */
space_clause:
    FED_TOKEN_SPACE FED_TOKEN_STRING { if (openSpace() != 0) YYABORT; }
    dimension_clauses FED_TOKEN_RPAR { closeSpace(); }
    ;

dimension_clauses: %empty | dimension_clauses dimension_clause ;

dimension_clause: FED_TOKEN_DIMENSION FED_TOKEN_STRING { if (addDimension() != 0) YYABORT; } FED_TOKEN_RPAR ;

objects_clause: FED_TOKEN_OBJECTS { openSection("(objects"); } object_classes FED_TOKEN_RPAR { closeElement(); } ;

object_classes: %empty | object_classes object_class ;
object_classes1: object_class | object_classes1 object_class ;

/* A class the model's limits refuse ends the reading: 2 is the nesting bound's "memory exhausted". */
object_class:
    FED_TOKEN_CLASS FED_TOKEN_STRING { if (int r = openObjectClass()) { if (r == 2) YYNOMEM; YYABORT; } }
    object_body FED_TOKEN_RPAR { closeObjectClass(); }
    ;

/* A level clause comes first and is never a body on its own. */
object_body:
      attributes object_classes
    | object_level attributes1 object_classes
    | object_level object_classes1
    ;

object_level: FED_TOKEN_SEC_LEVEL FED_TOKEN_STRING { objectClassLevel(); } FED_TOKEN_RPAR ;

attributes: %empty | attributes attribute_clause ;
attributes1: attribute_clause | attributes1 attribute_clause ;

attribute_clause:
      FED_TOKEN_ATTRIBUTE FED_TOKEN_STRING { attributeName(false); }
      FED_TOKEN_TRANSPORT order_word space_name { if (addAttribute() != 0) YYABORT; } FED_TOKEN_RPAR
    | FED_TOKEN_ATTRIBUTE FED_TOKEN_TIMESTAMP { attributeName(true); }
      FED_TOKEN_TRANSPORT FED_TOKEN_RECEIVE space_name { if (addAttribute() != 0) YYABORT; } FED_TOKEN_RPAR
    ;

order_word: FED_TOKEN_RECEIVE | FED_TOKEN_TIMESTAMP ;

/* Echoed, not recorded: attributes and interaction classes keep routing space 0. */
space_name: %empty | FED_TOKEN_STRING { spaceName(); } ;

interactions_clause:
    FED_TOKEN_INTERACTIONS { openSection("(interactions"); } interaction_classes FED_TOKEN_RPAR { closeElement(); }
    ;

interaction_classes: %empty | interaction_classes interaction_class ;
interaction_classes1: interaction_class | interaction_classes1 interaction_class ;

interaction_class:
    FED_TOKEN_CLASS FED_TOKEN_STRING { interactionName(); } FED_TOKEN_TRANSPORT order_word space_name
    { if (int r = openInteraction()) { if (r == 2) YYNOMEM; YYABORT; } }
    interaction_body FED_TOKEN_RPAR { closeInteraction(); }
    ;

interaction_body:
      parameters interaction_classes
    | interaction_level parameters1 interaction_classes
    | interaction_level interaction_classes1
    ;

interaction_level: FED_TOKEN_SEC_LEVEL FED_TOKEN_STRING { interactionLevel(); } FED_TOKEN_RPAR ;

parameters: %empty | parameters parameter_clause ;
parameters1: parameter_clause | parameters1 parameter_clause ;

parameter_clause:
      FED_TOKEN_PARAMETER FED_TOKEN_STRING { if (addParameter(false) != 0) YYABORT; } FED_TOKEN_RPAR
    | FED_TOKEN_PARAMETER FED_TOKEN_TIMESTAMP { if (addParameter(true) != 0) YYABORT; } FED_TOKEN_RPAR
    ;

%%
