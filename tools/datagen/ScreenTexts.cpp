/*
 * Holds the wording of two generated text files and hands it out by file name. FindTextRecipe
 * walks the table of TextRecipes and gives back a row; running the row's m_Text then makes the
 * bytes, so a text is put together when it is asked for and not when it is looked up. Both text
 * functions keep their wording as literals with bare line feeds and pass it through WindowsLines,
 * which makes the line ends. The table is the one piece of shared state, and it is constant once
 * built.
 */
#include "Recipes.h"

// The text files the game reads from its data. Both readers drop the file's last two
// bytes, so every line, the last one too, ends in CR LF.
namespace
{
    // Puts a CR before each LF while copying: "tex t0" with its line feed is 7 characters and
    // comes out as 8 bytes. The literal must carry plain line feeds, as a CR already in it would
    // be kept and a second one added. A text without a final line feed would get no final CR LF,
    // and the readers would cut off its last two letters.
    std::string WindowsLines(const char* text)
    {
        std::string out;
        // Stops at the terminating zero, so an empty text gives an empty string.
        for (const char* c = text; *c; c++)
        {
            if (*c == '\n')
                out += '\r';
            out += *c;
        }
        return out;
    }

    // The tint's pixel shader: texture times the vertex colour times the tint constant.
    std::string PixelShaderTest()
    {
        // The 44 characters become 48 bytes, one CR more for each of the four lines. Less the two
        // bytes the readers drop, the shader ends right after c0. The version line has to come
        // first, and r0 is the register a ps.1.1 shader returns its colour in, so the last
        // multiply must write there.
        return WindowsLines("ps.1.1\n"
                            "tex t0\n"
                            "mul r0, t0, v0\n"
                            "mul r0, r0, c0\n");
    }

    // The page the script editor's Help button shows.
    std::string ScriptHelp()
    {
        // The percent signs reach the file as they stand, because WindowsLines does no formatting.
        // An escaped quote takes two columns here and one in the file, so rows such as Label look
        // shifted in the source while their descriptions line up on the page. Neighbouring
        // literals are joined with nothing between them, so each line needs its own line feed.
        return WindowsLines(
            "QUANDRELIX 2 - LEVEL SCRIPTS\n"
            "\n"
            "A level has 32 script slots. A script is a list of commands, one a line,\n"
            "run from the top, one command a tick. Commands are written Name(arguments);\n"
            "and the name may be written in any letter case.\n"
            "\n"
            "A line starting with / is a comment; empty lines are skipped.\n"
            "A * before a command lets the script go on at once without waiting for it,\n"
            "so several Glimmets can act together.\n"
            "Texts are written in double quotes. A line break inside the quotes starts a\n"
            "new line of the message.\n"
            "\n"
            "NAMING A SQUARE (A and B below)\n"
            "  a number    the square carrying that marker number\n"
            "  _G          your own Glimmet\n"
            "  _S          your partner (Verezu, or Deraz when you play Verezu)\n"
            "  _V or _E    the first Green Glimmet      _B   the first Blue\n"
            "  _C          the first Cyan               _Z   the first Bronze\n"
            "  _R          the first Match (Red)        _P   the first Purple\n"
            "  _U          the first Fungus             _A   the first Red Fungus\n"
            "  _N          the first Mine               _M   the first Magnate\n"
            "  _*          the first Starry             _F   the first Flopsy\n"
            "  _Y          the first Family             _H   the first Ghost\n"
            "  _J          the first Energy             _L   the first Flob\n"
            "  _O          the first Old Glimmet        _K   the first Old Verezu\n"
            "As the second square, +U +D +L +R name the square next to the first one.\n"
            "\n"
            "RUNNING\n"
            "  Start();                 beginning of the script\n"
            "  Stop();                  stops the script\n"
            "  Wait(s);                 waits s seconds (0.5 is half a second)\n"
            "  Label(\"name\");           a point to jump to\n"
            "  Goto(\"name\");            jumps to the label\n"
            "  Gosub(\"name\");           jumps to the label; Return(); comes back\n"
            "  Return();                back to the line after the last Gosub\n"
            "  Run(n);                  stops this script and starts script n\n"
            "  Background();            runs quietly, without the cut-scene borders\n"
            "  Foreground();            runs with the cut-scene borders (the default)\n"
            "\n"
            "CHOOSING\n"
            "  GlobalInc(n);            adds 1 to global number n\n"
            "  GlobalEqual(n,v,\"name\"); jumps to the label when global n equals v\n"
            "  StarPointEqual(n,\"name\");   jumps when your star points equal n\n"
            "  StarPointGreater(n,\"name\"); jumps when your star points are above n\n"
            "  PlayVerezu(\"name\");      jumps when you play Verezu\n"
            "\n"
            "GLIMMETS\n"
            "  Move(A,B);               the Glimmet at A moves to B\n"
            "  Shoot(A,B,n);            the Glimmet at A shoots towards B with strength n\n"
            "  Hop(A);                  the Glimmet at A jumps\n"
            "  LookAt(A,B);             the Glimmet at A looks at B\n"
            "  LookCamera(A);           the Glimmet at A looks at you\n"
            "  LookOff(A);              the Glimmet at A looks around by itself again\n"
            "  Bulge(A);                the Glimmet's eyes bulge\n"
            "  Spin(A);                 the Glimmet's eyes spin\n"
            "  Happy(A,h);              happiness h, from 0.0 (sad) to 1.0 (happy)\n"
            "  Sleep(A,n);              n = 1 falls asleep, n = 0 wakes up\n"
            "  Eek(A);                  the Glimmet squeaks\n"
            "  Say(A,\"text\");           the Glimmet at A says the text\n"
            "  Birth(A,k);              a new Glimmet of kind k appears at A\n"
            "  Kill(A);                 the Glimmet at A explodes\n"
            "  Smoke(A);                a puff of smoke at A\n"
            "\n"
            "THE LEVEL\n"
            "  Message(\"text\");         shows the text with an OK button\n"
            "  Complete(n);             finishes the level (n = 0: without the jump)\n"
            "  ToLevel(n);              goes to level n of this level set\n"
            "  CustomGround(\"file\");    uses a ground picture from Levels/Custom/\n"
            "\n"
            "IN TEXTS (playing Deraz / playing Verezu)\n"
            "  %s your name              %i your star points\n"
            "  %g Verezu / Deraz         %G VEREZU / DERAZ\n"
            "  %p she / he               %h him / her\n"
            "  %j her / him              %k her / his\n"
            "  %d goddess / god\n"
            "  %P %H %J %K %D give the same words with a capital letter.\n"
            "\n"
            "EXAMPLE\n"
            "  Start();\n"
            "  / the two friends greet each other\n"
            "  LookAt(_G,_S);\n"
            "  *LookAt(_S,_G);\n"
            "  Say(_S,\"Hello %s!\");\n"
            "  Wait(1.5);\n"
            "  Hop(_G);\n"
            "  Stop();\n");
    }
}

const std::vector<cTextRecipe>& TextRecipes()
{
    // Built at the first call and kept until the program ends, which lets FindTextRecipe give out
    // pointers to its rows. The rows hold function pointers, so building the table makes no text.
    static const std::vector<cTextRecipe> rows = {
        {"Source/PixelShaderTest.txt", PixelShaderTest},
        {"ScriptHelp.txt", ScriptHelp},
    };
    return rows;
}

// Wants an exact match, folder and letter case included: "scripthelp.txt" finds nothing. The row
// belongs to the table, so the caller must not free it.
const cTextRecipe* FindTextRecipe(const std::string& name)
{
    for (const cTextRecipe& row : TextRecipes())
        if (name == row.m_Name)
            return &row;
    return nullptr;
}
