// Interactive exchange of small records between two processes over the shared-memory socket and
// the shared-memory ring buffer. Built twice: side A (server side) and side B (customer side).
#include <veltra/Exception.hh>
#include <veltra/RingBuffer.hh>
#include <veltra/SocketSHMWin32.hh>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <thread>

namespace {

#ifdef SHMSOCK_DEMO_SIDE_B
// Runs one side of an interactive exchange of 16-byte records between two processes, the side
// chosen at build time: side A takes the SC ends and sends first, side B takes the CS ends. run()
// builds a shared-memory socket and a ring buffer under the same name, waits for Enter, connects
// and attaches, then reads a command that picks the socket path or the ring buffer path. The
// socket path runs phases of receive, increment and send; the ring buffer path sends or receives
// one record per typed command. Each transfer failure listed in a catch is printed and the
// exchange goes on; any other veltra::Exception leaves run() and ends in main with status 1.
const SocketSHM::SHM_SIDE_t Socket_Side = SocketSHM::SHM_CS;
const RingBuffer::BUFFER_SIDE_t Buffer_Side = RingBuffer::BUFFER_CS;
const char* const waitLine = "*************** Wait for Processus A ***********************";
const char* const who = "Processus B";
// Only side A primes the socket exchange with an initial send; without it both sides would begin
// their phases with a Receive.
const bool sendsFirst = false;
#else
const SocketSHM::SHM_SIDE_t Socket_Side = SocketSHM::SHM_SC;
const RingBuffer::BUFFER_SIDE_t Buffer_Side = RingBuffer::BUFFER_SC;
const char* const waitLine = "*************** Wait for Processus B ***********************";
const char* const who = "Processus A";
const bool sendsFirst = true;
#endif

// Copied as raw bytes between the two builds: 32-bit header, 4 bytes of padding, double body.
struct Record {
    std::int32_t Header;
    double Body;
};
// Both builds copy the record as raw bytes, so the layout must match on both sides; this assertion
// stops a build whose padding or field types change the size.
static_assert(sizeof(Record) == 16, "both sides exchange 16-byte records");

Record makeRecord(std::int32_t header, double body)
{
    Record r;
    std::memset(&r, 0, sizeof r); // padding bytes travel too: keep them defined
    r.Header = header;
    r.Body = body;
    return r;
}

void say(const char* text)
{
    std::cout << text << std::endl;
}

// "<side> ::<sep><label>.Header = <h>" with a no-break space, then "... ::" blank "<label>.Body = <b>".
void showRecord(const char* label, const Record& r)
{
    std::cout << who << " ::\xC2\xA0" << label << ".Header = " << r.Header << std::endl;
    std::cout << who << " :: " << label << ".Body = " << r.Body << std::endl;
}

void showCaught(const veltra::Exception& e, const char* prefix)
{
    std::cout << "Catch Exception " << e._name << std::endl;
    std::cout << prefix << "Name is : " << e._name << " Reason is : " << e._reason << std::endl;
}

// Reads one word and discards the rest of its line; false at end of input.
bool readWord(std::string& word)
{
    if (!(std::cin >> word))
        return false;
    // Dropping the rest of the line also consumes the Enter, so a later waitEnter() waits for a
    // fresh line instead of returning at once.
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    return true;
}

void waitEnter()
{
    std::string line;
    std::getline(std::cin, line);
}

// i is shared with run() and counts sends; the loop ends when i reaches 1000 or on END, which sets
// it to 1000. Size is the record length, 16 bytes.
void ringBufferExchange(RingBuffer& RingBuffer_AB, int& i, const std::uint32_t Size)
{
    say("********************************************************");
    say("*** Put \"S\" to Send Data on RingBuffer ***************");
    say("*** Put \"R\" to Receive Data on RingBuffer ************");
    say("*** Put \"END\" to Close RingBuffer Exchange ***********");
    say("********************************************************");
    Record Data_Read_RB = makeRecord(0, 0.0);
    std::string command_RB;
    while (i < 1000) {
        // Built afresh from i on each pass, so a send carries Header i and Body i*0.1, e.g. i = 3
        // gives {3, 0.3}. A failed send still advances i, so that pair is never sent.
        Record Data_Write_RB = makeRecord(i, i * 0.1);
        if (!readWord(command_RB))
            command_RB = "END"; // end of input ends the exchange
        if (command_RB == "S") {
            try {
                RingBuffer_AB.Send(&Data_Write_RB, Size);
                say(" ******** SEND ********");
                showRecord("DataWrite_RB", Data_Write_RB);
                say(" ************************ ");
            } catch (const veltra::BufferFull& e) {
                showCaught(e, "RingBuffer::Send() Exception. ");
            }
            ++i;
        } else if (command_RB == "R") {
            try {
                // When the buffer is empty the catch prints the failure and the record shown below
                // is the last one received, or {0, 0.0} if none has arrived yet.
                RingBuffer_AB.Receive(&Data_Read_RB, Size);
            } catch (const veltra::BufferEmpty& e) {
                showCaught(e, "RingBuffer::Receive() Exception. ");
            }
            say(" ****** RECEIVE ******");
            showRecord("DataRead_RB", Data_Read_RB);
            say(" ************************** ");
        } else if (command_RB == "END") {
            i = 1000;
        } else {
            say("Wrong Command : Command must be : S , R or END");
        }
    }
}

// Each phase receives a record, replies with Header plus one and Body plus 0.1, and advances i.
// With side A priming {0, 0}: B receives {0, 0} and replies {1, 0.1}, A receives that and replies
// {2, 0.2}. Any command other than Win32 skips every transfer, so Data_Read stays zero and every
// phase prints the reply {1, 0.1}.
void socketExchange(SocketSHMWin32& Socket_Win32_AB, const std::string& command, int& i)
{
    const bool win32 = command == "Win32";
    Record Data_Read = makeRecord(0, 0.0);
    Record Data_Write = makeRecord(0, 0.0);
    if (sendsFirst && win32) {
        try {
            Socket_Win32_AB.Send(&Data_Write);
        } catch (const veltra::MessageNotSent& e) {
            showCaught(e, "SocketSHM::Send() Exception. ");
        }
    }
    while (i < 1000) {
        std::cout << " ***********  COMPUTING PHASE n\xC2\xB0= " << i << "*************" << std::endl;
        if (win32) {
            try {
                Socket_Win32_AB.Receive(&Data_Read);
            } catch (const veltra::MessageNotReceived& e) {
                showCaught(e, "SocketSHM::Receive() Exception. ");
            }
        }
        say(" ****** RECEIVE ******");
        showRecord("DataRead", Data_Read);
        say(" ************************** ");

        Data_Write = makeRecord(Data_Read.Header + 1, Data_Read.Body + 0.1);
        say(" ******** SEND ********");
        showRecord("DataWrite", Data_Write);
        say(" ************************ ");
        if (win32) {
            try {
                Socket_Win32_AB.Send(&Data_Write);
            } catch (const veltra::MessageNotSent& e) {
                showCaught(e, "SocketSHM::Send() Exception. ");
            }
        }
        ++i;
    }
}

int run()
{
    // Phase counter shared by both exchange paths; starting at 1 with the limit 1000 allows at
    // most 999 phases or sends.
    int i = 1;
    const std::string Shm_Sem_Type = "Win32";
    // 16, as the static_assert on Record requires; both sides pass it as the socket message size
    // and the ring buffer record size.
    const int Size = static_cast<int>(sizeof(Record));
    std::string command;

    std::optional<SocketSHMWin32> Socket_Win32_AB;
    std::optional<RingBuffer> RingBuffer_AB;
    // Both sides use the same name; Socket_Side and Buffer_Side decide which end each process
    // takes. Exceptions from either constructor are not caught in run() and reach main.
    Socket_Win32_AB.emplace("SocketAB", Socket_Side, Size);
    RingBuffer_AB.emplace("SocketAB", Buffer_Side, 50, Shm_Sem_Type);

    say("************************************************************");
    say("******* END OF INITIALIZATION PHASE 1 : ********************");
    say(waitLine);
    say("************************************************************");
    // Blocks until a line is entered; Connect and Attach run only after it.
    waitEnter();

    try {
        Socket_Win32_AB->Connect();
    } catch (const veltra::SocketNotConnected& e) {
        showCaught(e, "SocketSHM::Connect() Exception. ");
    }
    try {
        RingBuffer_AB->Attach();
    } catch (const veltra::RingBufferNotAttached& e) {
        showCaught(e, "RingBuffer::Attach() Exception. ");
    }

    say("*******************************************************");
    say("*********** END OF INITIALIZATION PHASE 2 : ***********");
    say("*** Click \"Win32\" to Open Win32 Socket SHM ************");
    say("*** Click \"RB\" to Open Ring Buffer SHM **************");
    say("*******************************************************");

    bool haveCommand = readWord(command);
    // Posix and SysV are accepted but no objects of those kinds exist here, so they take the
    // socket path with no transfers.
    while (haveCommand && command != "Win32" && command != "Posix" && command != "SysV" && command != "RB") {
        say("Wrong Command : Command must be : Win32 , Posix , SysV or RB");
        haveCommand = readWord(command);
    }
    // END matches neither Win32 nor RB, so no Open happens, no exchange runs and only the ring
    // buffer is closed below.
    if (!haveCommand)
        command = "END"; // end of input: no exchange, straight to the orderly end

    if (command == "Win32") {
        try {
            Socket_Win32_AB->Open();
        } catch (const veltra::SocketSHMNotOpen& e) {
            showCaught(e, "SocketSHMWin32::Open() Exception. ");
        }
    }

    if (haveCommand) {
        say("************************************************************");
        say("******* END OF INITIALIZATION PHASE 3 : ********************");
        say("****** Click \"ENTER\" to RunInter Process Exchange... *******");
        say("************************************************************");
        waitEnter();

        if (command == "RB")
            ringBufferExchange(*RingBuffer_AB, i, static_cast<std::uint32_t>(Size));
        else
            socketExchange(*Socket_Win32_AB, command, i);
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // The ring buffer is closed on every path, the socket only when Win32 opened it; a failure
    // here is not caught and goes to main.
    RingBuffer_AB->Close();
    if (command == "Win32")
        Socket_Win32_AB->Close();
    say("END OF THE PROGRAM : SEE YOU SOON :) !!!!!!!!!!!");
    // Destroys the ring buffer first, then the socket, while still inside main's try.
    RingBuffer_AB.reset();
    Socket_Win32_AB.reset();
    return 0;
}

} // namespace

int main()
{
    try {
        // Any veltra::Exception leaving run() is printed here; the transfer failures that run()
        // catches itself never arrive.
        return run();
    } catch (const veltra::Exception& e) {
        // Construction or the final close failed: report it and end with a failure status.
        std::cout << "Catch Exception " << e._name << std::endl;
        std::cout << "Name is : " << e._name << " Reason is : " << e._reason << std::endl;
        return 1;
    }
}
