// A sheet of problems is read by its parts: each heading opens a part that holds values, asks a
// result, asks nothing a value gives or points at its circuit elsewhere, and what is said around
// the parts requests a problem, takes another's circuit, mentions one or says which the question
// is. Rows of sheets as people write them, each beside a twin that turns on the one thing the row
// is about: the twin that asks of another circuit than the values' must stay unsolved, the plain
// one must be solved with the values written. The words each rule reads are drawn from the test's
// own phrases, one row a word, so that a word the reader stops reading fails a row.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask.h"
#include "ask_judge.h"
#include "ask_twins.h"
#include "lib/model.h"

namespace veltra {
namespace {

using namespace ask_judging;

const std::string A = "555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 100 nF.";
const std::string AS = "A 555 astable has RA = 1 kΩ, RB = 10 kΩ and C = 100 nF.";
const std::string AQ = AS + " What is the frequency?";
const std::string M = "555 monostable: R = 10 kΩ, C = 10 µF.";
const std::string MS = "A 555 monostable has R = 10 kΩ and C = 10 µF.";
const std::string MQ = MS + " What is the pulse width?";
const std::string B = "BJT fixed bias: VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, VBE = 0.7 V.";
const std::string BV = "VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, VBE = 0.7 V";
const std::string H = "P = 20 W, Ta = 40 degC, theta_jc = 1 K/W, theta_cs = 0.5 K/W, theta_sa = 2 K/W";
const std::string D = "I_tail = 1 mA, RC = 10 kΩ, REE = 100 kΩ, VT = 25 mV, beta = 100";
const std::string R = "An adjustable regulator has R1 = 240 ohm, R2 = 720 ohm and Vref = 1.25 V.";
const std::string K = "A MOSFET has kn = 2 mA/V^2, Vt = 1 V, VGS = 3 V and VDS = 5 V.";
const std::string CM = "VCC = 12 V, R = 6.8 kΩ, VBE = 0.7 V, beta = 120";
const std::string IB = "IB = 40 µA and beta = 150";
const std::string COL = "A Colpitts oscillator has L = 47 µH, C1 = 2.2 nF and C2 = 22 nF.";
const std::string IA = "an inverting amplifier with Rf = 100 kΩ, Rin = 10 kΩ and Vin = 0.5 V";
const std::string ENOB = "An ADC has a signal to noise and distortion ratio of 74 dB and a nominal resolution of 13 bits.";

// The text with every "{x}" replaced.
std::string with(std::string_view text, std::string_view hole, std::string_view filling) {
  std::string out(text);
  for (size_t at; (at = out.find(hole)) != std::string::npos;) out.replace(at, hole.size(), filling);
  return out;
}

// Rows from a template: "{l}" written as the label of the problem that holds the values, and as
// another.
void expect_label_twins(std::string_view form, std::span<const std::string_view> phrases, std::string_view same,
                        std::string_view other, const Circuit& circuit) {
  std::vector<Twin> rows;
  for (std::string_view phrase : phrases) {
    const std::string text = with(form, "{p}", phrase);
    rows.push_back({with(text, "{l}", other), with(text, "{l}", same), circuit});
  }
  expect_unsolved_beside_rightly_solved(rows);
}

// Rows from a template: "{p}" written as each phrase, beside one twin that must stay unsolved.
void expect_phrases_beside(std::string_view form, std::span<const std::string_view> phrases, const std::string& changed,
                           const Circuit& circuit) {
  std::vector<Twin> rows;
  for (std::string_view phrase : phrases) rows.push_back({changed, with(form, "{p}", phrase), circuit});
  expect_unsolved_beside_rightly_solved(rows);
}

// ---------------------------------------------------------------------------------------------
// The parts

TEST(AskSheetParts, AProblemThatAsksNothingComputedIsNeitherAskedNorASecondCircuit) {
  constexpr std::string_view theory[] = {
      "Explain how a 555 astable works.", "Can you explain how a 555 astable works?", "Could you explain how a 555 astable works?",
      "Would you explain how a 555 astable works?", "Will you explain how a 555 astable works?", "Kindly explain how a 555 astable works.",
      "Please explain how a 555 astable works.", "(a) Explain how a 555 astable works.", "Explain how a 555 astable works?",
      "Please justify the use of a 555 astable.", "Please sketch a 555 astable.", "What is a 555 astable?", "What is an astable?",
      "What does a 555 astable do?", "Show that a 555 astable is an oscillator.", "Show how a 555 astable works.",
      "What are the uses of a 555 astable?", "What is the use of a 555 astable?", "What is duty cycle?", "What is frequency?",
      "What is the 555?", "State where a 555 astable is used.", "Describe how a 555 astable works.",
      "Step 1: Explain how a 555 astable works.", "Task 2 - Explain how a 555 astable works.", "Step 3) Explain how a 555 astable works.",
      // (A question word after the verb is what it explains, no request for a result.)
      "Sketch the circuit and explain how it works.", "Explain the circuit and what it does.",
      // ("Give" gives what no value is; a verb of explaining may follow what the clause is of.)
      "Explain the design and give an example.", "Sketch the circuit and give an example.", "Give reasons for its use.",
      "For the circuit of Figure 2, explain the design.", "In the circuit of Figure 2, explain the design.",
      "Using the circuit of Figure 2, explain the design.",
  };
  expect_phrases_beside("Question 1\n{p}\nQuestion 2\n" + A + " What is the frequency?", theory,
                        "Question 1\nFind the period.\nQuestion 2\n" + A + " What is the frequency?", astable());
  // A verb of explaining that asks a result all the same asks.
  constexpr std::string_view asking[] = {"Explain how to find the pulse width.", "Explain and find the pulse width.",
                                         "Justify and calculate the pulse width.", "Explain how you get the pulse width.",
                                         "Explain what the pulse width is.", "Explain what is the pulse width.",
                                         "Explain what pulse width it gives.", "What is the pulse width?", "What is pulse width?",
                                         "Explain and compute the pulse width.", "Explain and determine the pulse width.",
                                         "Explain and evaluate the pulse width.", "Explain and express the pulse width.",
                                         "Explain and obtain the pulse width.", "Explain and predict the pulse width.",
                                         "Explain how to work out the pulse width.", "Show how you would get the pulse width.",
                                         "Justify the design and give the pulse width.", "Explain and state the pulse width.",
                                         "Sketch the output and estimate the pulse width.", "Describe and calculate the pulse width.",
                                         "Give an example value of the pulse width.", "Give an example and find the pulse width.",
                                         "For the circuit of Figure 2, explain how to find the pulse width."};
  for (std::string_view a : asking)
    EXPECT_NE(text_of(ask(electronics_engineering_model(), "Question 3: " + M + "\nQuestion 4: " + std::string(a)), "outcome"),
              "SOLVED")
        << a;
  const Twin rows[] = {
      {"Q3 Find the period.\nQ4 " + MQ, "Q3 What does a 555 monostable do?\nQ4 " + MQ, monostable()},
      {"Exercise 4: " + AQ + "\nExercise 5: Find the period.", "Exercise 4: " + AQ + "\nExercise 5: Explain how it works.", astable()},
      {"Question 3: " + MQ + "\nQuestion 4: Explain what the pulse width is.", "Question 3: " + MQ + "\nQuestion 4: Explain what they do.",
       monostable()},
      {"Question 3: " + MQ + "\nQuestion 4: Explain what the pulse width is.", "Question 3: " + MQ + "\nQuestion 4: Explain what it did.",
       monostable()},
      // (What a thing is may be a result asked after the values: "What is duty cycle?")
      {"Question 3: " + AQ + "\nQuestion 4: What is duty cycle?", "Question 3: " + AQ + "\nQuestion 4: Explain how it works.", astable()},
      {"Q1. What is duty cycle?\nQ2. " + A, "Q1. What is duty cycle?\nQ2. " + A + " Find the duty cycle.", astable()},
      {"Question 1\n" + AQ + "\nQuestion 2\nFind the period.", "Question 1\n" + AQ + "\nQuestion 2\nSketch the circuit, which is a 555 astable.",
       astable()},
      // Theory on both sides of the part that asks, a step's label before each.
      {"Lab 6\nPart A\nStep 1: Find the period.\nPart B\nStep 1: " + AQ + "\nPart C\nStep 1: Sketch the circuit.\nI am stuck on Part A.",
       "Lab 6\nPart A\nStep 1: Explain the circuit.\nPart B\nStep 1: " + AQ + "\nPart C\nStep 1: Sketch the circuit.\nI am stuck on Part B.",
       astable()},
      {"Lab 6\nPart A\nStep 1: Explain the circuit.\nPart B\nStep 1: " + AQ + "\nPart C\nStep 1: Sketch the circuit.\nI am stuck on Part C.",
       "Lab 6\nPart A\nStep 1: Explain the circuit.\nPart B\nStep 1: " + A + "\nStep 2: Calculate the frequency.\nPart C\nStep 1: Sketch the "
       "circuit.\nI am stuck on Part B.",
       astable()},
      // Named by a request, it is the one wanted, which asks nothing the values give.
      {"Q6 Explain how it works.\nQ7 " + MQ + "\nPlease solve Q6", "Q6 Explain how it works.\nQ7 " + MQ + "\nPlease solve Q7", monostable()},
      {"Could you help with Q1?\n" + M + " Q1) What does it do? Q2) What is the pulse width?",
       "Could you help with Q2?\n" + M + " Q1) What does it do? Q2) What is the pulse width?", monostable()},
      // Another problem that asks a result with no values of its own is another circuit; one that gives
      // an example asks nothing.
      {"Question 1: " + COL + " What is the oscillation frequency?\nQuestion 2: Explain the design and give the frequency.",
       "Question 1: " + COL + " What is the oscillation frequency?\nQuestion 2: Explain the design and give an example.", colpitts()},
      // (A Q<n> heading its line is a problem's where another line opens alike, whatever names a part
      // after it.)
      {"Q6 What does the circuit do?\nQ7 BJT fixed bias (" + BV + "): what is the collector current?\nCould you help with Q6?",
       "Q6 What does the circuit do?\nQ7 BJT fixed bias (" + BV + "): what is the collector current?\nCould you help with Q7?", fixed_bias()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

TEST(AskSheetParts, NumberedSubQuestionsShareTheValuesStatedBeforeOrAfterThem) {
  const Twin rows[] = {
      {"555 astable. Q1. Find the frequency. Q2. A 555 astable has RA = 1 kΩ, RB = 10 kΩ and C = 100 nF. Find the duty cycle.",
       "555 astable. Q1. Find the frequency. Q2. Find the duty cycle. Use RA = 1 kΩ, RB = 10 kΩ and C = 100 nF.", astable()},
      {"Q1) Find the frequency.\nQ2) A 555 astable has RA = 1 kΩ, RB = 10 kΩ and C = 100 nF. Find the duty cycle.",
       "Q1) Find the frequency.\nQ2) Find the duty cycle.\nGiven: RA = 1 kΩ, RB = 10 kΩ and C = 100 nF for a 555 astable.", astable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
  // Values said to be another problem's are not shared, nor numbers that state none; a request
  // before them names the one wanted.
  const Twin named[] = {
      {"Values from question 3\nR = 10 kΩ and C = 10 µF.\nQuestion 4: What is the pulse width of the 555 monostable?",
       "Values from question 4\nR = 10 kΩ and C = 10 µF.\nQuestion 4: What is the pulse width of the 555 monostable?", monostable()},
      {"A 555 monostable has R = 10 kΩ and C = 10 µF. I did question 3.\nQuestion 4: What is the pulse width?",
       "A 555 monostable has R = 10 kΩ and C = 10 µF. I did question 4.\nQuestion 4: What is the pulse width?", monostable()},
      {"Time allowed: 2 hours\nQuestion 3: " + M + "\nQuestion 4: What is the pulse width?", "Time allowed: 2 hours\nQuestion 3: " + MQ, monostable()},
      {"Page 1 of 3\nQuestion 3: " + M + "\nQuestion 4: What is the pulse width?", "Page 1 of 3\nQuestion 3: " + MQ, monostable()},
      {"Homework 3 (due 5 pm Friday)\nQuestion 3: " + M + "\nQuestion 4: What is the pulse width?",
       "Homework 3 (due 5 pm Friday)\nQuestion 3: " + MQ, monostable()},
      {"Values from Q3:\n" + MS + "\nQ4: What is the pulse width?", "Q3 is done.\n" + MS + "\nQ4: What is the pulse width?", monostable()},
      {"Help with the 555 please!\nQ3. " + M + "\nQ4. What is the pulse width?", "Help with the 555 please!\nQ3. " + MQ, monostable()},
      {M + " What is the pulse width for question 5 and question 6?", "For question 5 and question 6: " + M + " What is the pulse width?",
       monostable()},
  };
  expect_unsolved_beside_rightly_solved(named);
  expect_solved_rightly(electronics_engineering_model(), astable(), "Could you help with Q2?\n" + A + " Q1) Find the frequency. Q2) Find the duty cycle.");
  // A first part whose circuit is drawn or written elsewhere shares none.
  constexpr std::string_view elsewhere[] = {"drawn",        "shown",         "in the photo",        "in the textbook",
                                            "in my notes",  "on the handout", "on the breadboard",  "I built",
                                            "in the datasheet", "illustrated", "in the photograph"};
  for (std::string_view where : elsewhere) {
    const std::string text = "Q1) For the circuit " + std::string(where) +
                             ", find the frequency.\nQ2) Find the duty cycle.\nGiven: RA = 1 kΩ, RB = 10 kΩ and C = 100 nF for a 555 astable.";
    EXPECT_NE(text_of(ask(electronics_engineering_model(), text), "outcome"), "SOLVED") << text;
  }
}

TEST(AskSheetParts, AWorkedExampleWithNoNumberIsFurniture) {
  constexpr std::string_view furniture[] = {"Worked example.", "A worked example.", "Worked example, from my notes."};
  expect_phrases_beside("{p} " + MQ, furniture, "Worked example 2.1\n" + A + "\nExample 2.5\nFind the frequency.", monostable());
  const Twin rows[] = {
      {"Worked example 2.1\n" + A + "\nExample 2.5\nFind the frequency.", "Worked example 2.1\n" + A + "\nExample 2.1\nFind the frequency.",
       astable()},
      // Two headings with no number are two problems: nothing tells them apart.
      {"Example.\n" + A + "\nExample.\nFind the frequency.", "Example.\n" + A + "\nFind the frequency.", astable()},
      {"Example:\n" + M + "\nQuestion:\nWhat is the pulse width?", "Question:\n" + M + "\nWhat is the pulse width?", monostable()},
      {"Problem. " + MS + "\nProblem. What is the pulse width?", "Problem. " + MQ, monostable()},
      {"Question - " + MS + "\nQuestion - What is the pulse width?", "Question - " + MQ, monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

TEST(AskSheetParts, ASentenceThatSaysWhichProblemItIsNamesTheOneInHand) {
  const Model& model = electronics_engineering_model();
  constexpr std::string_view plain[] = {
      "This is question 4 of my homework.", "It's problem 2.14 in our textbook.", "I also used this circuit in question 3.",
      "It was also on sheet 5.", "It is problem 3 on the handout.", "I used this circuit in exercise 5 as well.",
  };
  for (std::string_view s : plain) expect_solved_rightly(model, monostable(), MQ + " " + std::string(s));
  // When another problem is due or where it stands asks nothing of it.
  constexpr std::string_view elsewhere[] = {
      "Question 4 is due tomorrow.", "Question 4 is on Friday.", "Quiz 2 is tomorrow!", "Question 4 is on page 12.",
      "Question 4 is in the book.", "Question 4 is in our textbook.", "Question 4 is on the handout.",
      "Question 4 was due yesterday.", "Question 4 will be due Friday.",
  };
  for (std::string_view s : elsewhere) expect_solved_rightly(model, monostable(), "Question 3: " + MQ + " " + std::string(s));
  // Where the question stands, after it, tags the one in hand.
  constexpr std::string_view standing[] = {
      "Question 4 in my homework.", "Question 4 for my homework.", "Question 4 from a worksheet.", "Question 4 from an exam.",
      "Question 4 from the exam.", "Question 4 from this homework.", "Question 4 from that homework.", "Question 4 on page 12.",
  };
  for (std::string_view s : standing) expect_solved_rightly(model, monostable(), MQ + " " + std::string(s));
  expect_solved_rightly(model, monostable(), "Question 6: " + MQ + " Kindly solve this, it is question 5 of 10 in our assignment.");
  expect_solved_rightly(model, monostable(), "I did question 4 yesterday and need help with this one. Question 3: " + MQ);
  const Twin rows[] = {
      {"Exercise 3: " + M + " What is the pulse width? This is for exercise 4.", "Exercise 3: " + M + " What is the pulse width? This is for exercise 3.",
       monostable()},
      {"Homework 3: " + M + " What is the pulse width? This is for homework 4.", "Tutorial 3: " + M + " What is the pulse width? This is for homework 3.",
       monostable()},
      // Where it stands as well or comes from, it may be numbered otherwise; where another problem holds
      // the values, the one in hand asks of no values of its own.
      {"Question 4: " + M + "\nQuestion 5: What is the pulse width? I also used this circuit in question 3.",
       "Question 5: " + M + " What is the pulse width? I also used this circuit in question 3.", monostable()},
      {"Question 6: " + M + "\nQuestion 8: What is the pulse width? It was in question 7.",
       "Question 8: " + M + " What is the pulse width? It was in question 7.", monostable()},
      {"Question 6: " + M + "\nQuestion 8: What is the pulse width? It was also in question 7.",
       "Question 8: " + M + " What is the pulse width? It was also in question 7.", monostable()},
      {"Sheet 4: " + M + " What is the pulse width? This is sheet 5.", "Sheet 4: " + M + " What is the pulse width? It was also on sheet 5.",
       monostable()},
      {"Q6) " + MQ + " (It is Q7 on the handout.)", "Q6) " + MQ + " (It is Q6 on the handout.)", monostable()},
      {"Question 3: " + MQ + " Question 4 in the book.", "Question 3: " + MQ + " Question 4 is in the book.", monostable()},
      {"Exercise 4.3: " + M + "\nExercise 4.4: What is the pulse width? From exercise 4.5 of the book.",
       "Exercise 4.4: " + MQ + " From exercise 4.5 of the book.", monostable()},
      {"I did question 4 yesterday and need help with question 5. Question 3: " + MQ,
       "I did question 4 yesterday and need help with this one. Question 3: " + MQ, monostable()},
      {"Example 4.1: " + MQ + " This example is also assignment 3, question 1 for us. This is for example 4.2.",
       "Example 4.1: " + MQ + " This example is also assignment 3, question 1 for us.", monostable()},
      {"Exercise 7. A 555 monostable has R = 10 kΩ and C = 10 µF It's exercise 11 in our textbook. What is the pulse width?",
       "Exercise 7. A 555 monostable has R = 10 kΩ and C = 10 µF It's exercise 7 in our textbook. What is the pulse width?", monostable()},
      {"It's exercise I in our textbook.\nExercise C\nWhat does the circuit do?\nExercise E\n" + MQ,
       "It's exercise E in our textbook.\nExercise C\nWhat does the circuit do?\nExercise E\n" + MQ, monostable()},
      // Values named for a problem done or said to be the one in hand are that problem's.
      {"I did question 3 with R = 10 kΩ and C = 10 µF.\nQuestion 4: What is the pulse width of the 555 monostable?",
       "I did question 3 with R = 10 kΩ and C = 10 µF. What is the pulse width of the 555 monostable?", monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

TEST(AskSheetParts, ATransistorsDesignatorIsAPartNotAProblem) {
  const Twin rows[] = {
      {"Q2. " + B + " What is the collector current in question 1?", "Q2. " + B + " What is the collector current in Q1?", fixed_bias()},
      {"Q2. " + B + " What is the collector current for question 1?", "Q2. " + B + " What is the collector current for Q1?", fixed_bias()},
      {"Differential pair with Q1 and Q2: " + D + ". What is the CMRR of Q3?",
       "Differential pair with Q1 and Q2: " + D + ". What is the CMRR of Q1 and Q2?", differential_pair()},
      {"Question 4: Differential pair (Q1 and Q2): " + D + ". What is the CMRR of Q3?",
       "Question 4: Differential pair (Q1 and Q2): " + D + ". What is the CMRR?", differential_pair()},
      {"Assignment 3, Q2: " + B + " What is the frequency in question 1?", "Assignment 3, Q2: " + B + " What is the collector current of Q1?",
       fixed_bias()},
      {"Exam Q4: Differential pair: " + D + ". Find the CMRR for question 5.", "Exam Q4: Differential pair: " + D + ". Find the CMRR of the pair Q5, Q6.",
       differential_pair()},
      {"Answer: for Q1 (BD139), " + H + ". What is the junction temperature of Q2?",
       "Answer: for Q1 (BD139), " + H + ". What is the junction temperature of Q1?", heat_path()},
      {"Please check: for Q1 (BD139), " + H + ". What is the junction temperature of Q2?",
       "Please check: for Q1 (BD139), " + H + ". What is the junction temperature of Q1?", heat_path()},
      {"Heat sink, Q2: " + H + ". What is the junction temperature of Q4?", "Heat sink, Q2: " + H + ". What is the junction temperature of Q2?",
       heat_path()},
      {"Question 2: BJT fixed bias\nQ3: " + BV + ".\nWhat is the collector current of Q4?",
       "Question 2: BJT fixed bias\nQ3: " + BV + ".\nWhat is the collector current of Q3?", fixed_bias()},
      {"Q4) Differential pair, for Q4 and Q5 (BD139), " + D + ". What is the CMRR of Q6?",
       "Answer: differential pair, for Q4 and Q5 (BD139), " + D + ". What is the CMRR of Q4 and Q5?", differential_pair()},
      // Named by its quantity alone, a number after the heading's may be the next problem.
      {"Q3. " + B + "\nWhat is the collector current of Q4?", "Q3. " + B + "\nWhat is the collector current of Q1?", fixed_bias()},
      // A Q<n> heading the part that holds the values is that problem, whichever it is read as.
      {"Q1. " + B + "\nQ2. What is the collector current in Q3?", "Q1. " + B + "\nQ2. What is the collector current in Q1?", fixed_bias()},
      // A line that opens on a problem's label before a verb is a problem's, but for a part number.
      {"Q3. " + MQ + "\nQ4 is a 555 monostable as well. What is its pulse width?", "Q3. " + MQ + "\nQ1 is a 2N2222.", monostable()},
      {"Q3. " + MQ + "\nQ4 may be done. Find the pulse width.", "Q3. " + MQ + "\nQ2 was done.", monostable()},
      {"Q3. " + MQ + "\nQ4 is an LM555 circuit. Find the pulse width.", "Q3. " + MQ + "\nQ1 is a 2N2222.", monostable()},
      {"Q2. " + B + " What is the collector current of Q3?", "Q2. " + B + " What is the collector current of Q3 (a BC547)?", fixed_bias()},
      {"Question 2. " + B + "\nFind the collector current in Q3.", "Question 2. " + B + "\nFind the collector current in Q1.", fixed_bias()},
      // Values for a Q<n> are a problem's where the sheet heads its problems so, and nothing asks of it
      // as a part.
      {"Q3. Find the pulse width of a 555 monostable.\nFor Q4: R = 10 kΩ and C = 10 µF.",
       "Q3. Find the pulse width of a 555 monostable.\nFor Q3: R = 10 kΩ and C = 10 µF.", monostable()},
      {"Question 2: Find the pulse width of the 555 monostable.\nQ3: R = 10 kΩ, C = 10 µF.",
       "Question 2: Find the pulse width of the 555 monostable.\nQ2: R = 10 kΩ, C = 10 µF.", monostable()},
      // Its values stated for it and a quantity asked of it, under a problem's heading of any kind,
      // which a request may name.
      {"Problem 3.7: BJT fixed bias\nQ4: " + BV + ".\nFind the collector current of Q5.\nCan you explain problem 3.7?",
       "Problem 3.7: BJT fixed bias\nQ4: " + BV + ".\nFind the collector current of Q4.\nCan you explain problem 3.7?", fixed_bias()},
      {"Problem 3.7: BJT fixed bias\nQ4: " + BV + ".\nFind the collector current of Q4.\nCan you explain problem 3.8?",
       "Problem 3.7: BJT fixed bias\nQ4: " + BV + ".\nFind the collector current of Q4.\nCan you explain problem 3.7?", fixed_bias()},
      {"Question 3 [10 marks]\nIn Q5, " + H + ".\nCalculate the junction temperature of Q6.",
       "Question 3 [10 marks]\nIn Q5, " + H + ".\nCalculate the junction temperature of Q5.", heat_path()},
      {"Question 3 [10 marks]\nIn Q5, " + H + ".\nCalculate the junction temperature.",
       "Question 3 [10 marks]\nIn Q5, " + H + ".\nCalculate the junction temperature of Q5.", heat_path()},
      // Asked of in another problem, it is the part whose values are given there.
      {"Problem 2: BJT fixed bias\nQ3: " + BV + ".\nProblem 3\nFind the collector current of Q4.",
       "Problem 2: BJT fixed bias\nQ3: " + BV + ".\nProblem 3\nFind the collector current of Q3.", fixed_bias()},
      // Two of one circuit asked together.
      {"Current mirror (Q1 and Q2): " + CM + ". What is the reference current of Q3 and Q4?",
       "Current mirror: " + CM + ". What is the reference current of Q3 and Q4?", current_mirror()},
      {"Current mirror: " + CM + ". What is the reference current for Q3 and Q4?",
       "Current mirror: " + CM + ". What is the reference current of Q3 and Q4?", current_mirror()},
      {"Current mirror: " + CM + ". What are the reference currents for Q3 and Q4?",
       "Current mirror: " + CM + ". What are the reference currents of Q3 and Q4?", current_mirror()},
      // A note that says what a part is.
      {AQ + "\n\n(Q2 is the same.)", AQ + "\n\n(Q2 is a BC547.)", astable()},
      {AQ + " And Q2 is a 555 monostable.", AQ + " And Q2 is a BC547.", astable()},
      // A part so named and asked of holds no values of its own: beside a Q<n> of another number by the
      // values that heads no problem of the sheet's, or whose sentence they are stated in, the values
      // may be that part's.
      {"In Q2, " + H + ". (Q3 is a TIP41C.) What is the junction temperature of Q3?",
       "In Q2, " + H + ". (Q3 is a TIP41C.) What is the junction temperature of Q2?", heat_path()},
      {"Q1: " + IB + ". (Q2 is a BC337.) What is the collector current of Q2?",
       "Q1: " + IB + ". (Q2 is a BC337.) What is the collector current of Q1?", bjt_currents()},
      {"Q4: " + H + ". Q5 is a BD139. What is the junction temperature of Q5?",
       "Q4: " + H + ". Q5 is a BD139. What is the junction temperature of Q4?", heat_path()},
      {"For Q2, " + H + ", and Q3 is a TIP41C. What is the junction temperature of Q3?",
       "For Q2, " + H + ", and Q3 is a TIP41C. What is the junction temperature of Q2?", heat_path()},
      {"Q1 has " + IB + ". We also use Q2, a BC337. Find the collector current of Q2.",
       "Q1 has " + IB + ". We also use Q2, a BC337. Find the collector current of Q1.", bjt_currents()},
      // Values stated apart for two parts answer neither alone.
      {"For Q1, beta = 150. For Q2, IB = 40 µA. What is the collector current of Q2?",
       "For Q1 and Q2, beta = 150 and IB = 40 µA. What is the collector current of Q2?", bjt_currents()},
      {"In Q3, beta = 150. In Q4, IB = 40 µA. For a BJT, find the collector current of Q4.",
       "In Q4, beta = 150. In Q4, IB = 40 µA. For a BJT, find the collector current of Q4.", bjt_currents()},
      // (Values are the part's they follow: "(Q3 = 2N3904) Q2 has ..." are Q2's.)
      {"(Q3 = 2N3904) Q2 has " + IB + ". Find the collector current of Q3.", "(Q3 = 2N3904) Q2 has " + IB + ". Find the collector current of Q2.",
       bjt_currents()},
      // (A part number is no value: "Q5 = 2N3904" holds none.)
      {"In Q2, " + IB + ". (Q5 = 2N3904) Find the collector current of Q5.", "In Q2, " + IB + ". (Q5 = 2N3904) Find the collector current of Q2.",
       bjt_currents()},
      {"BJT currents: " + IB + ". These values are for Q1. (Q2 is a BC337.) What is the collector current of Q2?",
       "BJT currents: " + IB + ". These values are for Q1. (Q2 is a BC337.) What is the collector current of Q1?", bjt_currents()},
      {"Problem 2:\nQ5: " + B + "\n(Q8 = BC547) What is the collector current of Q8?",
       "Problem 2:\nQ5: " + B + "\n(Q8 = BC547) What is the collector current of Q5?", fixed_bias()},
      {"Q6. Explain how it works.\nQ7. Transistor Q5: " + B + " (Q8 is a BC337.) What is the collector current of Q8?",
       "Q6. Explain how it works.\nQ7. Transistor Q5: " + B + " (Q8 is a BC337.) What is the collector current of Q5?", fixed_bias()},
      // (Heading a problem the values do not follow, a Q<n> is no part they may be: they are the one's
      // named first.)
      {"Q5. Q1 = 2N2222. " + IB + ". (Q2 is a BC337.) Find the collector current of Q2.",
       "Q5. Q1 = 2N2222. " + IB + ". Find the collector current of Q1.", bjt_currents()},
      {"Q4. Explain how it works.\nQ5. " + IB + ". These values are for Q5.\nQ8 could be a 2N2222. What is the collector current of Q8?",
       "Q4. Explain how it works.\nQ5. Q8 = 2N2222. " + IB + ". What is the collector current of Q8?", bjt_currents()},
      // (Heading its line where another line opens alike, a Q<n> is a problem, whose circuit the part is
      // in.)
      {"Q3. " + B + " (Q1 is a BC547.) What is the collector current of Q1?",
       "Q3. " + B + " (Q1 is a BC547.) What is the collector current of Q1?\nQ4. Explain how it works.", fixed_bias()},
      // A part asked of that holds no values, beside another named in its problem and not asked of, may
      // be another circuit, whatever ties the values: a problem's heading or an opener before them,
      // which names no part, the other's designator after them, its part number or type before them.
      {"Part B: " + H + " (Q1). Find the junction temperature of Q2.", "Part B: " + H + " (Q1). Find the junction temperature of Q1.",
       heat_path()},
      // (The heading names no part: the values are the one's named after them, beside another named.)
      {"Part B: " + H + " (Q1). Q2 is a BC337. What is the junction temperature of Q2?",
       "Part B: " + H + " (Q1). Q2 is a BC337. What is the junction temperature of Q1?", heat_path()},
      {"For problem 2, " + H + " (Q3). What is the junction temperature of Q4?",
       "For problem 2, " + H + " (Q3). What is the junction temperature of Q3?", heat_path()},
      {"Exercise 3 - " + K.substr(0, K.size() - 1) + " (Q1). Find the drain current of Q2.",
       "Exercise 3 - " + K.substr(0, K.size() - 1) + " (Q1). Find the drain current of Q1.", mosfet()},
      {"Q1 = 2N2222. " + IB + ". Find the collector current of Q2.", "Q1 = 2N2222. " + IB + ". Find the collector current of Q1.",
       bjt_currents()},
      {"Q3 is a BD139. " + H + ". What is the junction temperature of Q4?", "Q3 is a BD139. " + H + ". What is the junction temperature of Q3?",
       heat_path()},
      {"Q6 (BC547) " + B + " What is the collector current of Q7?", "Q6 (BC547) " + B + " What is the collector current of Q6?", fixed_bias()},
      {"Q1 (problem 3): " + IB + ". What is the collector current of Q2?", "Q1 (problem 3): " + IB + ". What is the collector current of Q1?",
       bjt_currents()},
      {"Problem A: Explain how it works.\nProblem B: Q7 (problem 8): " + IB + ". What is the collector current of Q9?",
       "Problem A: Explain how it works.\nProblem B: Q7 (problem 8): " + IB + ". What is the collector current of Q7?", bjt_currents()},
      {"Problem A: Explain how it works.\nProblem B: Q7 (problem 8): " + IB + ". (Q9 is a BC337.) What is the collector current of Q9?",
       "Problem A: Explain how it works.\nProblem B: Q7 (problem 8): " + IB + ". (Q9 is a BC337.) What is the collector current of Q7?",
       bjt_currents()},
      // (Said to be what the values are for, a part holds them.)
      {IB + ". These values are for Q1. (Q2 is a BC337.) What is the collector current of Q2?",
       IB + ". These values are for Q1. (Q2 is a BC337.) What is the collector current of Q1?", bjt_currents()},
      {IB + ". These parameters are for Q1. (Q2 is a BC337.) What is the collector current of Q2?",
       IB + ". These parameters are for Q1. (Q2 is a BC337.) What is the collector current of Q1?", bjt_currents()},
      // (Named in another problem, it is that problem's part.)
      {"Problem 1: Explain how it works.\nProblem 2: Q1 is a BC547. " + IB + ". What is the collector current of Q2?",
       "Problem 1: Q1 is a BC547. Explain how it works.\nProblem 2: " + IB + ". What is the collector current of Q2?", bjt_currents()},
      // (Named in one list with it, it is of its pair.)
      {"Exam Q4: Differential pair (Q5): " + D + ". Find the CMRR of Q6.",
       "Exam Q4: Differential pair: " + D + ". Find the CMRR of the pair Q5 and Q6.", differential_pair()},
      // Values split between a part its heading names and another answer neither alone.
      {"Transistor Q1: beta = 150. In Q2, IB = 40 µA. What is the collector current of Q2?",
       "Transistor Q2: beta = 150. In Q2, IB = 40 µA. What is the collector current of Q2?", bjt_currents()},
  };
  expect_unsolved_beside_rightly_solved(rows);
  expect_solved_rightly(electronics_engineering_model(), astable(), "Question 1\nExplain what Q3 does in this circuit.\nQuestion 2\n" + AQ);
  // (Named with another after the values, it shares them; named again, it holds both.)
  expect_solved_rightly(electronics_engineering_model(), bjt_currents(),
                        "For Q1, IB = 40 µA. For Q1, beta = 150. What is the collector current of Q1?");
  for (std::string_view listed : {"Q1 and Q2", "Q1, Q2"})
    expect_solved_rightly(electronics_engineering_model(), heat_path(),
                          "Heat sink: " + H + ", for " + std::string(listed) + ". What is the junction temperature of Q2?");
  // (Named only where it is asked of, it is a part of the problem's circuit.)
  expect_solved_rightly(electronics_engineering_model(), fixed_bias(),
                        "Q3. " + B + " What is the collector current of Q1? And the base current of Q1?");
  expect_solved_rightly(electronics_engineering_model(), bjt_currents(), "Problem 5: " + IB + ". What is the collector current of Q2?");
  for (std::string_view ask : {"Find the Q1 collector current.", "What is the collector current with Q1 on?"})
    expect_solved_rightly(electronics_engineering_model(), fixed_bias(), "Question 2: " + B + " " + std::string(ask));
  // A part's noun in the title before it makes it a part.
  for (std::string_view title : {"BJT fixed bias", "BJTs fixed bias"})
    expect_solved_rightly(electronics_engineering_model(), fixed_bias(),
                          "Question 2: " + std::string(title) + ", Q3: " + BV + ". Find the collector current.\nCould you help with question 2?");
  const std::string KV = "kn = 2 mA/V^2, Vt = 1 V, VGS = 3 V and VDS = 5 V";
  for (std::string_view title : {"MOSFET", "MOSFETs"})
    expect_solved_rightly(electronics_engineering_model(), mosfet(),
                          "Question 2: " + std::string(title) + ", Q3: " + KV + ". Find the drain current.\nCould you help with question 2?");
}

TEST(AskSheetParts, AProblemTakesAnotherCircuitOnlyWhereItIsGiven) {
  // (A heading over sub-questions headed alike is the problem of them all.)
  expect_solved_rightly(electronics_engineering_model(), astable(),
                        "Problem 1\nQ1: Explain how a 555 astable works.\nQ2: " + AS + "\nProblem 2\nUsing the circuit of problem 1, find the frequency.");
  const Twin rows[] = {
      // A heading over the part that holds the values is that problem, though it asks nothing computed
      // itself; one over a part that asks nothing holds no values.
      {"Problem 1\nQ1: Explain how a 555 astable works.\nProblem 2: Describe the circuit.\nQ2: " + AS +
           "\nProblem 3\nUsing the circuit of problem 1, find the frequency.",
       "Problem 1\nQ1: Explain how a 555 astable works.\nProblem 2: Describe the circuit.\nQ2: " + AS +
           "\nProblem 3\nUsing the circuit of problem 2, find the frequency.",
       astable()},
      {"Problem 1: Q1: Explain how a 555 astable works.\nProblem 2: Q2: " + AS + "\nProblem 3: Q3: Using the circuit of Q1, find the frequency.",
       "Problem 1: Q1: Explain how a 555 astable works.\nProblem 2: Q2: " + AS + "\nProblem 3: Q3: Using the circuit of Q2, find the frequency.",
       astable()},
      {"Problem 1\nQ1: " + AS + "\nProblem 2: Describe the circuit.\nQ2: Explain how it works.\nProblem 3\nUsing the circuit of problem 2, find the frequency.",
       "Problem 1\nQ1: " + AS + "\nProblem 2: Describe the circuit.\nQ2: Explain how it works.\nProblem 3\nUsing the circuit of problem 1, find the frequency.",
       astable()},
      // (Of one kind, written otherwise, it is another problem: "Question 1", "Q2".)
      {"Question 1: Describe the circuit.\nQ2: " + AS + "\nQuestion 3: Using the circuit of question 1, find the frequency.",
       "Question 1: Describe the circuit.\nQ2: " + AS + "\nQuestion 3: Using the circuit of question 2, find the frequency.", astable()},
      // (Headings of one line are alike by their first label: "Problem 1: Q1" heads no "Problem 2: Q2".)
      {"Problem 1: Q1\nProblem 2: Q2: " + AS + "\nProblem 3: Using the circuit of problem 1, find the frequency.",
       "Problem 1: Q1\nProblem 2: Q2: " + AS + "\nProblem 3: Using the circuit of problem 2, find the frequency.", astable()},
      {"Problem 6: " + R + "\nProblem 7: Refer to the circuit of problem 5. Find the output voltage.",
       "Problem 6: " + R + "\nProblem 7: Refer to the circuit of problem 6. Find the output voltage.", adjustable_regulator()},
      {"Problem 1: " + R + "\nProblem 2: Consider the circuit of problem 3. Find the output voltage.",
       "Problem 1: " + R + "\nProblem 2: Consider the circuit of problem 1. Find the output voltage.", adjustable_regulator()},
      {"Question 6: " + AQ + "\nQuestion 7 uses the circuit of question 5. What is the duty cycle?",
       "Question 6: " + AQ + "\nQuestion 7 uses the circuit of question 6. What is the duty cycle?", astable()},
      {"Question 4: " + A + "\nQuestion 5: Using the values given in question 3, find the frequency.",
       "Question 4: " + A + "\nQuestion 5: Using the values given in question 4, find the frequency.", astable()},
      {"Question 4: " + A + "\nQuestion 5: Based on question 3, find the frequency.",
       "Question 4: " + A + "\nQuestion 5: Based on question 4, find the frequency.", astable()},
      {"Question 3: " + M + "\nQuestion 4: Find the pulse width. See question 2 for the values.",
       "Question 3: " + M + "\nQuestion 4: Find the pulse width. See question 3 for the values.", monostable()},
      {"Question 3: " + M + "\nQuestion 4: What is the pulse width? The values are given in question 2.",
       "Question 3: " + M + "\nQuestion 4: What is the pulse width? The values are given in question 3.", monostable()},
      {"Question 3: " + M + "\nQuestion 4: Refer to question 2. Find the pulse width.",
       "Question 3: " + M + "\nQuestion 4: Refer to question 3. Find the pulse width.", monostable()},
      {"Question 3: " + M + "\nQuestion 4: What is the pulse width? (values from question 2)",
       "Question 3: " + M + "\nQuestion 4: What is the pulse width? (values from question 3)", monostable()},
      {"Question 3: " + M + "\nQuestion 4: Take question 2 and find the pulse width.",
       "Question 3: " + M + "\nQuestion 4: Take question 3 and find the pulse width.", monostable()},
      {"Question 3: " + M + "\nQuestion 4: From question 2, what is the pulse width?",
       "Question 3: " + M + "\nQuestion 4: From question 3, what is the pulse width?", monostable()},
      {"Question 3: " + M + "\nQuestion 4: The values are as in question 2. Find the pulse width.",
       "Question 3: " + M + "\nQuestion 4: The values are as in question 3. Find the pulse width.", monostable()},
      {"Question 3: " + M + "\nQuestion 4: What is the pulse width (values as in question 2)?",
       "Question 3: " + M + "\nQuestion 4: What is the pulse width (values as in question 3)?", monostable()},
      {"Question 3: " + M + "\nQuestion 4: The circuit is from question 2. What is the pulse width?",
       "Question 3: " + M + "\nQuestion 4: The circuit is from question 3. What is the pulse width?", monostable()},
      {"Question 3: " + M + "\nFor question 5, with the values from question 2, find the pulse width.",
       "Question 3: " + M + "\nFor question 5, with the values from question 3, find the pulse width.", monostable()},
      // A problem named by no word of taking and for no comparison gives no circuit.
      {"Question 3: " + M + "\nQuestion 4: What is the pulse width? Question 3 has me stuck.",
       "Question 3: " + M + "\nQuestion 4: What is the pulse width for question 3?", monostable()},
      {"Question 3: " + M + "\nQuestion 4: Unlike question 3, find the pulse width.",
       "Question 3: " + M + "\nQuestion 4: Using question 3, find the pulse width.", monostable()},
      // The heading over a part that holds values, with nothing else under it, is that problem.
      {"Problem 1\nQ2: " + M + "\nProblem 2\nUsing the circuit of problem 3, find the pulse width.",
       "Problem 1\nQ2: " + M + "\nProblem 2\nUsing the circuit of problem 1, find the pulse width.", monostable()},
      // A part that asks nothing after one that takes another's circuit: the request names the problem
      // it wants.
      {"Problem 5.3. " + R + "\nExplain how it works.\nProblem 5.4. For the circuit in Problem 5.3, find the output voltage.\nProblem 5.5. "
       "Explain the circuit.\nPlease find the output voltage in Problem 5.5.",
       "Problem 5.3. " + R + "\nExplain how it works.\nProblem 5.4. For the circuit in Problem 5.3, find the output voltage.\nProblem 5.5. "
       "Explain the circuit.\nPlease find the output voltage in Problem 5.4.",
       adjustable_regulator()},
      {"Problem 5.3. " + R + "\nProblem 5.4. For the circuit in Problem 5.2, find the output voltage.\nProblem 5.5. Explain the circuit.\n"
       "Please find the output voltage in Problem 5.4.",
       "Problem 5.3. " + R + "\nProblem 5.4. For the circuit in Problem 5.3, find the output voltage.\nProblem 5.5. Explain the circuit.\n"
       "Please find the output voltage in Problem 5.4.",
       adjustable_regulator()},
      {"Homework 1\nQuestion 3: " + M + "\nHomework 2\nQuestion 4: Using the circuit of question 3, find the pulse width.",
       "Homework 1\nQuestion 3: " + M + "\nQuestion 4: Using the circuit of question 3, find the pulse width.", monostable()},
      // A lab's part goes on with the circuit of the one before it, where it draws none of its own.
      {"Part A\nThe circuit is shown in Figure 1.\nPart B\n" + A + "\nFind the frequency.\nFor Part A, what frequency should I get?",
       "Part A\n" + A + "\nPart B\nFind the frequency.", astable()},
      {"Part A\n" + A + "\nPart B\nFind the frequency.\nPart C\nThe circuit is shown in Figure 1. Find the duty cycle.",
       "Part A\n" + A + "\nPart B\nFind the frequency.\nPart C\nFind the duty cycle.", astable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

TEST(AskSheetParts, ANumberBesideWhatItCountsAndItsSymbolIsAValue) {
  constexpr std::string_view stated[] = {"10 bits for n.", "10 for n.", "n: 10.", "Let n be 10.", "n being 10,", "n equals 10.",
                                         "n is 10.", "n of 10.", "n was 10."};
  for (std::string_view v : stated) {
    const std::string values(v);
    const Twin row[] = {{"Question 3: ADC quantization SNR; " + values + "\nQuestion 4: Determine the in-band noise rms.",
                         "Question 3: ADC quantization SNR; " + values + " Determine the in-band noise rms.", adc_snr()}};
    expect_unsolved_beside_rightly_solved(row);
    // (Stated so under a set, they are the set's to share.)
    expect_solved_rightly(electronics_engineering_model(), adc_snr(),
                          "Homework 3: ADC quantization SNR; " + values + "\nQuestion 1: Determine the in-band noise rms.\nQuestion 2: Explain how it works.");
  }
  // Values written with decibels or with the unit an input's meaning gives ("13 bits") are values.
  const Twin words[] = {
      {"Question 1\nUse the circuit of Figure 1. Compute the effective number of bits.\n\nQuestion 2\n" + ENOB,
       "Question 1\nUse the circuit of Figure 1. Explain how it works.\n\nQuestion 2\n" + ENOB + " Compute the effective number of bits.",
       adc_enob()},
      {"Question 3: An ADC has a resolution of 10 bits.\nQuestion 4: Use the circuit of Figure 1. Determine the in-band noise rms.",
       "Question 3: An ADC has a resolution of 10 bits. Determine the in-band noise rms.\nQuestion 4: Use the circuit of Figure 1. Explain how it works.",
       adc_snr()},
      // (Written with decibels alone, values before every heading are another problem's where it is
      // named with them: "13-bit" is glued to what it counts, and placed on no input.)
      {"Values from question 3:\nAn ADC shows 74 decibels SINAD and is a 13-bit converter.\nQuestion 4: Compute the effective number of bits.",
       "Values from question 4:\nAn ADC shows 74 decibels SINAD and is a 13-bit converter.\nQuestion 4: Compute the effective number of bits.",
       adc_enob()},
  };
  expect_unsolved_beside_rightly_solved(words);
  // Marks a paper gives a problem state none, and end its heading.
  constexpr std::string_view marks[] = {"(1 mark)", "(4 marks)", "(1 point)", "(4 points)", "(4 pt)", "(4 pts)"};
  for (std::string_view mark : marks) {
    const std::string m(mark);
    expect_solved_rightly(electronics_engineering_model(), monostable(), "Q3. Explain how it works. " + m + "\nQ4. " + MQ);
    expect_solved_rightly(electronics_engineering_model(), monostable(), "Question 3 " + m + ": " + MQ + "\nQuestion 4 " + m + ": Explain how it works.");
  }
}

TEST(AskSheetParts, AHeadingWithNothingUnderItOpensAnotherProblem) {
  const Twin rows[] = {
      {"Tutorial 3, Q4\n" + M + "\nQ5\nWhat is the pulse width?", "Tutorial 3, Q4\n" + M + "\nQ4\nWhat is the pulse width?", monostable()},
      {"Problem sheet 1\n" + A + "\nSheet 2\nFind the duty cycle.", "Problem sheet 1\n" + A + "\nSheet 1\nFind the duty cycle.", astable()},
      {"**Question 2**\n" + A + "\n**Question 3**\nFind the duty cycle.", "**Question 2**\n" + A + "\n**Question 2 (b)**\nFind the duty cycle.",
       astable()},
      {"## Exercise 4\n" + A + "\n## Exercise 5\nWhat is the frequency?", "## Exercise 4\n" + A + "\nWhat is the frequency?", astable()},
      {"Question 3: " + MQ + "\nQuestion 4, thanks.", "Question 3: " + MQ + "\nQuestion 3, thanks.", monostable()},
      {"Q3. " + MQ + "\nQ4 thanks", "Q3. " + MQ + "\nQ3 thanks", monostable()},
      {"Problem 4 - " + MQ + " Q5 please.", "Problem 4 - " + MQ + " Q4 please.", monostable()},
      // ... unless it heads the next, on one line or over a heading written another way.
      {"Q3. " + MQ + "\nQuestion 4\nQuestion 5. Explain how it works.", "Q3. " + MQ + "\nQuestion 4\nQ1. Explain how it works.",
       monostable()},
      {"Q3. Q4. " + MQ + " Find the frequency in Q3.", "Example 3.2: Example 6.3: " + MQ, monostable()},
      {"Homework 2, question 1: " + M + "\nHomework 3, question 1: What is the pulse width?",
       "Homework 2, question 1: " + M + "\nHomework 2, question 1: What is the pulse width?", monostable()},
      {"My question 3\n" + M + "\nMy question 4\nWhat is the pulse width?", "My question 3\n" + M + "\nWhat is the pulse width?", monostable()},
      // One label under two sets, or under two headings, is two problems.
      {"Tutorial 2 Q1: " + M + "\nHomework 2 Q1: What is the pulse width?", "Tutorial 2 Q1: " + M + "\nTutorial 2 Q1: What is the pulse width?",
       monostable()},
      {"Question 3\nQ1. " + M + "\nQuestion 4\nQ1. What is the pulse width?", "Question 3\nQ1a. " + M + "\nQ1b. What is the pulse width?",
       monostable()},
      {"Exercise 2 Q4: " + M + "\nExercise 3 Q4: Find the pulse width.", "Exercise 2 Q4: " + M + "\nExercise 2 Q4: Find the pulse width.",
       monostable()},
      {"Chapter 2 Q4a: " + M + "\nChapter 3 Q4b: What is the pulse width?", "Chapter 2 Q4a: " + M + "\nChapter 2 Q4b: What is the pulse width?",
       monostable()},
      {"Section 2\nQ4. " + M + "\nSection 3\nQ4. What is the pulse width?", "Section 2\nQ4. " + M + "\nQ4. What is the pulse width?",
       monostable()},
      // A heading alone after the values beside a sentence that says which problem it is.
      {"This is Q4. " + MQ + " Q5.", "This is Q4. " + MQ + " Q4.", monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
  // Before the values, such a heading is the paper's furniture.
  // After the values, a remark in passing tags the one in hand.
  expect_solved_rightly(electronics_engineering_model(), monostable(), MQ + " Question 4 btw.");
  for (const std::string& text : {"Question 4.\nQuestion 3: " + MQ, "Q4 thanks\nQ3. " + MQ, "Question 4\nQuestion 3: " + MQ,
                                  "QUESTION 4\nQ1. " + MQ, "Question 3 (b) [4 marks]\nQuestion 2. " + MQ, "Question 5 of 10: Question 7. " + MQ})
    expect_solved_rightly(electronics_engineering_model(), monostable(), text);
}

TEST(AskSheetParts, ARequestNamesTheProblemWantedWhateverItsWords) {
  const Twin rows[] = {
      {"Question 3: " + M + " Has question 5 been done in class? What pulse width does it give?",
       "Question 3: " + M + " Has question 3 been done in class? What pulse width does it give?", monostable()},
      {"Question 3: " + M + " What is the pulse width of the circuit in the diagram of question 4?",
       "Question 3: " + M + " What is the pulse width of the circuit in the diagram of question 3?", monostable()},
      {"Question 3: " + M + " What is the pulse width in question 4 of 12?", "Question 3: " + M + " What is the pulse width in question 3 of 12?",
       monostable()},
      {"What should I do for question 2?\nQuestion 3: " + MQ, "What should I do for question 3?\nQuestion 3: " + MQ, monostable()},
      {"Exercise 6\nA 555 monostable with R = 10 kΩ and C = 10 µF is given.\nWas exercise 7 done in the tutorial. What is the pulse width?",
       "Exercise 6\nA 555 monostable with R = 10 kΩ and C = 10 µF is given.\nWas exercise 6 done in the tutorial. What is the pulse width?",
       monostable()},
      {"Question 6: " + M + "\nFor question 5 of 12, find the pulse width.", "Question 6: " + M + "\nFor question 6 of 12, find the pulse width.",
       monostable()},
      {"question 3 pls\nTutorial 11\n4. " + MQ, "question 4 pls\nTutorial 11\n4. " + MQ, monostable()},
      {"Question 3: " + MQ + "\nQuestion 4 has me confused.", "Question 3: " + MQ + "\nQuestion 3 has me confused.", monostable()},
      {"Regarding question 4.\nQuestion 3: " + MQ, "Regarding question 3.\nQuestion 3: " + MQ, monostable()},
      {"Question (3) " + M + " What is the pulse width?\nQuestion (4) What is the pulse width?",
       "Question (3) " + MQ + "\nStuck on problem (3).", monostable()},
      {"Question 3: " + MQ + "\nCould you help with #4?", "Question 3: " + MQ + "\nCould you help with #3?", monostable()},
      {"#3 " + MQ + "\n#4 Find the pulse width.", "#3 " + MQ + "\nCan you do #3?", monostable()},
      {"Need help with question 4.\n" + MQ + "\nPlease help with question 5.", "Need help with question 4.\n" + MQ + "\nPlease help with question 4.",
       monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

TEST(AskSheetParts, APartWhoseCircuitIsInAFigureIsAnotherCircuit) {
  const Twin rows[] = {
      {"Question 1: " + M + "\nQuestion 2: The circuit is shown in Figure 2. What is the pulse width?",
       "Question 1: " + M + "\nQuestion 2: For the circuit of question 1 (shown in Figure 2), what is the pulse width?", monostable()},
      {"Problem B\nFor the circuit shown in Fig. 1, what is the frequency?\nProblem C\n" + A, "Problem B\nSee Fig. 1.\nProblem C\n" + A + " What is the frequency?",
       astable()},
      {"Q1: " + AQ + "\nQ2: Find the frequency of the astable in Figure 2. What was it in Q1?", "Q1: " + AQ + "\nQ2: What was it in Q1?", astable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

TEST(AskSheetParts, BareNumbersHeadTheirLinesWhereARequestNamesANumber) {
  const Twin rows[] = {
      {"Sheet 4\n2. " + MQ + "\nCould you help with question 3?", "Sheet 4\n2. " + MQ + "\nCould you help with question 2?", monostable()},
      {"Sheet 6\n1) The circuit for this one is given in Figure 6.\n2) " + MQ + "\nNeed help with problem 1.",
       "Sheet 6\n1) The circuit for this one is given in Figure 6.\n2) " + MQ + "\nNeed help with problem 2.", monostable()},
      {"Sheet 4\n(2) " + MQ + "\nCould you help with question 3?", "Sheet 4\n(2) " + MQ + "\nCould you help with question 2?", monostable()},
      {"Sheet 4\n2: " + MQ + "\nPlease solve question 3.", "Sheet 4\n2: " + MQ + "\nPlease solve question 2.", monostable()},
      {"Sheet 4\n[2] " + MQ + "\nCan you do Q3?", "Sheet 4\n[2] " + MQ + "\nCan you do Q2?", monostable()},
      {"Sheet 2\n3) Explain how it works.\n4) " + MQ + "\nQ3 please", "Sheet 2\n3) Explain how it works.\n4) " + MQ + "\nQ4 please", monostable()},
      {"Sheet 4\n2)\n" + MQ + "\nCould you help with question 3?", "Sheet 4\n2)\n" + MQ + "\nCould you help with question 2?", monostable()},
      {"Sheet 4\n2. R = 10 kΩ and C = 10 µF. Find the pulse width of the 555 monostable.\nCould you help with question 3?",
       "Sheet 4\n2. R = 10 kΩ and C = 10 µF. Find the pulse width of the 555 monostable.\nCould you help with question 2?", monostable()},
      // A line of three words heads a problem; one of two is an item of the problem above it (below).
      {"Sheet 4\n1) " + A + "\n2) Find the frequency.\nCould you help with question 1?",
       "Sheet 4\n1) " + A + " Find the frequency.\nCould you help with question 1?", astable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
  expect_solved_rightly(electronics_engineering_model(), monostable(),
                        "Could you help with question 3?\nSheet 4\n3) A 555 monostable has these values:\n1) R 10 kΩ\n2) C 10 µF\nFind the pulse width.");
  // Elsewhere a numbered line is an item of one problem, under a set's heading too.
  expect_solved_rightly(electronics_engineering_model(), monostable(), "1) " + MS + "\n2) What is the pulse width?");
  expect_solved_rightly(electronics_engineering_model(), monostable(), "Sheet 4\n1) " + MS + "\n2) What is the pulse width?");
}

TEST(AskSheetParts, LettersMarksAndLabPartsNumberProblems) {
  const Twin rows[] = {
      {"Question A: " + M + " What is the pulse width in question C?", "Question A: " + M + " What is the pulse width in question A?", monostable()},
      {"Question A\n" + A + " What is the frequency?\nQuestion B\nWhat does the circuit do?\nI'm stuck on question B",
       "Question A\n" + A + " What is the frequency?\nQuestion B\nWhat does the circuit do?\nI'm stuck on question A", astable()},
      {"Lab 3\nPart A\nThe circuit is shown in Figure 1.\nStep 1: Find the frequency.\nPart B\n" + A +
           "\nStep 2: Calculate the frequency.\nFor Part A, step 1: what frequency should I get?",
       "Lab 3\nPart A\nThe circuit is shown in Figure 1.\nStep 1: Find the frequency.\nPart B\n" + A +
           "\nStep 2: Calculate the frequency.\nFor Part B, step 2: what frequency should I get?",
       astable()},
      {"Question 1 [4 points]: Find the period.\nQuestion 2 [6 points]: " + AQ, "Question 1 [4 points]: Explain how it works.\nQuestion 2 [6 points]: " + AQ,
       astable()},
      {"Q1 (4 pts) Find the period.\nQ2 (6 pts) " + AQ, "Q1 (4 pts) Explain how it works.\nQ2 (6 pts) " + AQ, astable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

TEST(AskSheetParts, ANumberedFigureIsACircuitOfItsOwn) {
  const std::string fig3 = "Figure 3 shows a 555 monostable with R = 10 kΩ and C = 10 µF";
  const Twin rows[] = {
      {fig3 + ". What is the pulse width of the circuit in Figure 4?", fig3 + ". What is the pulse width of the circuit in Figure 3?", monostable()},
      {fig3 + "; what is the pulse width of the circuit in Figure 4?", fig3 + "; what is the pulse width of the circuit in Figure 3?", monostable()},
      {fig3 + ", so what is the pulse width of the circuit in Fig. 4?", fig3 + ", so what is the pulse width of the circuit in Figure 3?",
       monostable()},
      {fig3 + ". What is the pulse width of the circuit in Figure (4)?", fig3 + ". What is the pulse width of the circuit in Figure (3)?",
       monostable()},
      {fig3 + ". Find the pulse width in Fig. 2.", fig3 + " (see Figure 2 for the layout). Find the pulse width.", monostable()},
      {"Figure 3\n" + M + "\nFigure 4\nWhat is the pulse width?", "Figure 3\n" + M + "\nWhat is the pulse width?", monostable()},
      {fig3 + ". For Fig. 4, what is the pulse width?", fig3 + ". For Fig. 3, what is the pulse width?", monostable()},
      {fig3 + ". Using Figure 4, what is the pulse width?", fig3 + ". Using Figure 3, what is the pulse width?", monostable()},
      {fig3 + ". In Figure 4, what is the pulse width?", fig3 + ". In Figure 3, what is the pulse width?", monostable()},
      {fig3 + ". What is the pulse width? (Figure 4)", fig3 + ". What is the pulse width? (Figure 3)", monostable()},
      {fig3 + ". What is the pulse width? See Figure 4.", fig3 + ". What is the pulse width? See Figure 3.", monostable()},
      {MS.substr(0, MS.size() - 1) + " (see Figure 3). What is the pulse width in Figure 4?",
       MS.substr(0, MS.size() - 1) + " (see Figure 3). What is the pulse width in Figure 3?", monostable()},
      {"Figure 3 shows the circuit. " + MQ + " Refer to Figure 4.", "Figure 3 shows the circuit. " + MQ + " Refer to Figure 3.", monostable()},
      // Inside one problem's part, the figures pointed at are that problem's; asked of, another is
      // another circuit all the same.
      {"Problem 3\n" + MS + "\nProblem 4\nThe circuit is drawn in Figure 2.\nFind the pulse width. (See Fig. 3.1.)",
       "Problem 4\nThe circuit is drawn in Figure 2.\n" + MS + " Find the pulse width. (See Fig. 3.1.)", monostable()},
      {"The circuit is drawn in Figure 2.\n" + MS + " Find the pulse width. (See Fig. 3.1.)",
       "Problem 4\nThe circuit is drawn in Figure 2.\n" + MS + " Find the pulse width. (See Fig. 3.1.)", monostable()},
      {"Problem 4\n" + fig3 + ". What is the pulse width of the circuit in Figure 4?",
       "Problem 4\n" + fig3 + ". What is the pulse width? Refer to Figure 4.", monostable()},
      // Requested, said to be the asker's or drawn where the values are, before them or after, another
      // figure is another circuit; an item of a numbered list may be a problem of its own.
      {"Question 5\nFigure 4 shows the circuit.\n" + AQ + "\nPlease answer for Figure 9.",
       "Question 5\nFigure 4 shows the circuit.\n" + AQ + "\nPlease answer for Figure 4.", astable()},
      {"Question 5\nFigure 4 shows the circuit.\n" + AQ + "\nThe circuit I built is Figure 8.",
       "Question 5\nFigure 4 shows the circuit.\n" + AQ + "\nThe circuit I built is Figure 4.", astable()},
      {"Figure 4 shows the circuit. " + AS + " Please answer for Figure 9. What is the frequency?",
       "Figure 4 shows the circuit. " + AS + " Please answer for Figure 4. What is the frequency?", astable()},
      {"Figure 4 shows the circuit.\nMy circuit is in Figure 6.\n" + AQ, "Figure 4 shows the circuit.\nMy circuit is in Figure 4.\n" + AQ,
       astable()},
      {"Exercise 6\nThe circuit is drawn in Figure 6. Find the pulse width. Use R = 10 kΩ and C = 10 µF.\n(Figure 10)",
       "Exercise 6\nThe circuit is drawn in Figure 6. Find the pulse width. Use R = 10 kΩ and C = 10 µF.\n(Figure 6)", monostable()},
      {"Figure 5 shows the circuit.\n" + AQ + "\nThe circuit is drawn in Figure 3.",
       "Sheet 3\n1) The circuit is drawn in Figure 5.\n2) " + AQ + "\n3) The circuit is drawn in Figure 3.", astable()},
      // (A part of a figure is a figure of its own, and one with the whole.)
      {"Figure 6(b) is the circuit I have. Figure 6(a): " + AQ, "Figure 6(a) is the circuit I have. Figure 6(a): " + AQ, astable()},
      {"Figure 6(a) shows the circuit. " + AS + " What is the frequency in Figure 6(b)?",
       "Figure 6(a) shows the circuit. " + AS + " What is the frequency in Figure 6?", astable()},
      // (Likened, it names a way, before the values or after; named where the values are, the same
      // circuit shown again.)
      {"Figure 3 shows the circuit (my circuit is in Figure 2).\n" + AQ, "Figure 3 shows the circuit (in Figure 2).\n" + AQ, astable()},
      {"Figure 3 shows the circuit.\n" + AQ + " It works in Figure 2.", "Figure 3 shows the circuit.\n" + AQ + " It works as in Figure 2.",
       astable()},
      // A figure named for its layout beside a problem's label, and "its" after the values.
      {"Exercise 5\n" + MS + "\nExercise 6 (figure as in exercise 5)\nWhat is its pulse width?",
       "Exercise 6 (figure as in exercise 5)\n" + MS + " What is its pulse width?", monostable()},
      // Another figure named where the values are, and not pointed at, shows the same circuit
      // otherwise: a photo, a layout, the circuit again, where a figure is, a part of the figure.
      {"Figure 2 shows " + IA + ". Figure 3 is a photo of the breadboard. What is the output voltage of the circuit in Figure 3?",
       "Figure 2 shows " + IA + ". Figure 3 is a photo of the breadboard. What is the output voltage?", inverting_amplifier()},
      {"A 555 monostable has R = 10 kΩ and C = 10 µF (Figure 4). Mine is Figure 5. What is the pulse width?",
       "A 555 monostable has R = 10 kΩ and C = 10 µF (Figure 4). Its layout is Figure 5. What is the pulse width?", monostable()},
      {"Figure 3(a) shows a 555 monostable with R = 10 kΩ and C = 10 µF. Figure 3(b) shows its layout. What is the pulse width in "
       "Figure 3(b)?",
       "Figure 3(a) shows a 555 monostable with R = 10 kΩ and C = 10 µF. Figure 3(b) shows its layout. What is the pulse width?",
       monostable()},
      {"Figure 4 shows the circuit. " + AS + " Please answer for Figure 5. What is the frequency?",
       "Figure 4 shows the circuit. " + AS + " The circuit is also shown in Figure 5. What is the frequency?", astable()},
      {"Figure 2 shows " + IA + ". It is for Figure 5. What is the output voltage?",
       "Figure 2 shows " + IA + ". It is printed in Figure 5. What is the output voltage?", inverting_amplifier()},
      // Where no figure holds the values, one asked of is the circuit asked only where it is the one
      // figure named.
      {"An inverting amplifier has Rf = 100 kΩ, Rin = 10 kΩ and Vin = 0.5 V. See Figure 2 for the layout. What is the output voltage "
       "of the circuit in Figure 6?",
       "An inverting amplifier has Rf = 100 kΩ, Rin = 10 kΩ and Vin = 0.5 V. See Figure 2 for the layout. What is the output voltage "
       "of the circuit in Figure 2?",
       inverting_amplifier()},
      {"An inverting amplifier has Rf = 100 kΩ, Rin = 10 kΩ and Vin = 0.5 V. See Figure 2 for the layout. What is the output voltage "
       "of the circuit in Figure 6?",
       "An inverting amplifier has Rf = 100 kΩ, Rin = 10 kΩ and Vin = 0.5 V. What is the output voltage of the circuit in Figure 6?",
       inverting_amplifier()},
      // (A sentence that asks in another part, or explains, points nowhere.)
      {"Problem B: Explain how the circuit works.\nProblem C: Figure 3 shows the circuit. " + MS + " My circuit is in Figure 11. Find the "
       "pulse width.",
       "Problem B: Explain how the circuit works.\nProblem C: Figure 3 shows the circuit. " + MS + " See Figure 11 for a photo. Find the "
       "pulse width.",
       monostable()},
      {"Figure 3 shows the circuit. " + MS + " Explain how it works. (Figure 11) Find the pulse width.",
       "Figure 3 shows the circuit. " + MS + " Explain how it works. Figure 11 is on page 12. Find the pulse width.", monostable()},
      // A figure said to draw the circuit before the values claims them as one tagging them does.
      {"The circuit is drawn in Figure 5. " + MS.substr(0, MS.size() - 1) + " (Figure 10). What is the pulse width?",
       "Figure 5 shows the circuit layout. " + MS.substr(0, MS.size() - 1) + " (Figure 10). What is the pulse width?", monostable()},
      {"The circuit is drawn in Figure 5. " + MS.substr(0, MS.size() - 1) + " (Figure 10). What is the pulse width?",
       "Figure 5 is on page 12. " + MS.substr(0, MS.size() - 1) + " (Figure 10). What is the pulse width?", monostable()},
      // Pointed at, a figure whose clause runs on into the values' holds them only where no other
      // figure draws them.
      {"The circuit is drawn in Figure 3. " + AS.substr(0, AS.size() - 1) + " The circuit I built is Figure 5. What is the frequency?",
       "The circuit is drawn in Figure 3. " + AS.substr(0, AS.size() - 1) + " The circuit I built is Figure 3. What is the frequency?",
       astable()},
      // A tag after the ask points at the circuit asked, marks and all, after a sentence that asks by
      // any of its words; looked at outside a problem, a photo is the circuit asked too.
      {"Figure 4 shows the circuit. With RA = 1 kΩ, RB = 10 kΩ and C = 100 nF, find the frequency of the 555 astable. See Figure 6.",
       "Figure 4 shows the circuit. With RA = 1 kΩ, RB = 10 kΩ and C = 100 nF, find the frequency of the 555 astable. See Figure 4.",
       astable()},
      {"Figure 4 shows the circuit. " + AS + " Find the frequency.\n(Figure 7) [3 marks]",
       "Figure 4 shows the circuit. " + AS + " Find the frequency.\n(Figure 4) [3 marks]", astable()},
      {"Figure 2 shows " + IA + ". What is the output voltage? See the photo in Figure 9.",
       "Figure 2 shows " + IA + ". What is the output voltage? Figure 9 is a photo of the breadboard.", inverting_amplifier()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// ---------------------------------------------------------------------------------------------
// The words each rule reads, a row each

TEST(AskSheetWords, EachWordThatRequestsAProblemNamesIt) {
  constexpr std::string_view requesting[] = {
      "Answer {l} for the lab report.", "I will attempt {l} for the lab report.", "I am attempting {l} for the lab report.",
      "They will check {l} for the lab report.", "I will do {l} for the lab report.", "Any help with {l} for the lab report.",
      "Question 5 please, and {l} please, for the lab report.", "{l} pls, for the lab report.", "{l} plz, for the lab report.",
      "I will solve {l} for the lab report.", "I got stuck on {l} for the lab report.", "I am trying {l} for the lab report.",
      "I will work on {l} for the lab report.", "I am working on {l} for the lab report.",
  };
  expect_label_twins("Question 5: " + MQ + " {p}", requesting, "question 5", "question 6", monostable());
  constexpr std::string_view setting[] = {
      "We were assigned {l} in the lab.", "They gave {l} in the lab.", "I was given {l} in the lab.", "I got {l} in the lab.",
      "Here is {l} from the lab.", "Here's {l} from the lab.", "We were set {l} in the lab.", "I also have {l} in the lab.",
  };
  expect_label_twins("Question 5: " + MQ + " {p}", setting, "question 5", "question 6", monostable());
  // After the values, a label standing alone names the next problem, or tags the one in hand; one
  // requested or set is another problem.
  constexpr std::string_view before_a_lone_label[] = {
      "Answer problem 8.", "Attempt problem 8.", "Check problem 8.", "Do problem 8.", "Help with problem 8.",
      "Please, problem 8.", "Pls problem 8.", "Plz problem 8.", "Solve problem 8.", "Stuck on problem 8.",
      "Trying problem 8.", "Working on problem 8.", "Also problem 8.", "They gave problem 8.",
      "I was given problem 8.", "I got problem 8.", "Here problem 8.", "Here's problem 8.", "We were set problem 8.",
  };
  for (std::string_view phrase : before_a_lone_label) {
    const Twin row[] = {{MQ + "\n" + std::string(phrase), MQ + "\nProblem 8.", monostable()}};
    expect_unsolved_beside_rightly_solved(row);
  }
  constexpr std::string_view tagging[] = {"Problem 8 please.", "Problem 8 pls", "Problem 8 plz", "Problem 8, thanks.", "Problem 8 cheers"};
  for (std::string_view tag : tagging) expect_solved_rightly(electronics_engineering_model(), monostable(), MQ + "\n" + std::string(tag));
}

TEST(AskSheetWords, EachWordThatTakesAnotherCircuitTiesTheTwo) {
  // (Under a heading of another kind, so that only the words of taking tie the two.)
  constexpr std::string_view taken_in[] = {
      "Use the circuit in {l} and find the pulse width.", "Use the components in {l} and find the pulse width.",
      "Use the data in {l} and find the pulse width.", "Use the design in {l} and find the pulse width.",
      "Use the numbers in {l} and find the pulse width.", "Use the parameters in {l} and find the pulse width.",
      "Use the setup in {l} and find the pulse width.", "Use the values in {l} and find the pulse width.",
      "Using the values given in {l}, find the pulse width.",
  };
  expect_label_twins("Question 4: " + M + "\nProblem 5: {p}", taken_in, "question 4", "question 3", monostable());
  constexpr std::string_view taking[] = {
      "Based on the circuit of {l}, find the pulse width.", "Consider the circuit of {l} and find the pulse width.",
      "Considering the circuit of {l}, find the pulse width.", "For the circuit of {l}, find the pulse width.",
      "Keep the circuit of {l} and find the pulse width.", "Keeping the circuit of {l}, find the pulse width.",
      "Refer to the circuit of {l} and find the pulse width.", "Referring to the circuit of {l}, find the pulse width.",
      "Reuse the circuit of {l} and find the pulse width.", "Reusing the circuit of {l}, find the pulse width.",
      "Take the circuit of {l} and find the pulse width.", "This takes the circuit of {l}. Find the pulse width.",
      "Taking the circuit of {l}, find the pulse width.", "Use the circuit of {l} and find the pulse width.",
      "This used the circuit of {l}. Find the pulse width.", "This uses the circuit of {l}. Find the pulse width.",
      "Using the circuit of {l}, find the pulse width.", "With the circuit of {l}, find the pulse width.",
      "With the circuit from {l}, find the pulse width.",
  };
  expect_label_twins("Question 4: " + M + "\nProblem 5: {p}", taking, "question 4", "question 3", monostable());
  constexpr std::string_view continuing[] = {
      "Based on {l}, find the pulse width.", "We build on {l}. Find the pulse width.", "This builds on {l}. Find the pulse width.",
      "This is built on {l}. Find the pulse width.", "Continued from {l}. Find the pulse width.",
      "This continues from {l}. Find the pulse width.", "Continuing from {l}, find the pulse width.",
      "These follow on from {l}. Find the pulse width.", "Following on from {l}, find the pulse width.",
      "This follows from {l}. Find the pulse width.",
  };
  expect_label_twins("Question 4: " + M + "\nProblem 5: {p}", continuing, "question 4", "question 3", monostable());
  constexpr std::string_view taking_it[] = {
      "Consider {l} and find the pulse width.", "Considering {l}, find the pulse width.", "Reuse {l} and find the pulse width.",
      "Reusing {l}, find the pulse width.",     "Take {l} and find the pulse width.",     "Taking {l}, find the pulse width.",
      "Use {l} and find the pulse width.",      "Using {l}, find the pulse width.",
  };
  expect_label_twins("Question 4: " + M + "\nProblem 5: {p}", taking_it, "question 4", "question 3", monostable());
  constexpr std::string_view said_from[] = {
      "The values are from {l}. Find the pulse width.", "The values were from {l}. Find the pulse width.",
      "The circuit is from {l}. Find the pulse width.", "The circuit was from {l}. Find the pulse width.",
  };
  expect_label_twins("Question 4: " + M + "\nProblem 5: {p}", said_from, "question 4", "question 3", monostable());
}

TEST(AskSheetWords, EachThingGivenThatIsNoResultAsksNothing) {
  const std::string holder = "Question 1: " + COL + " What is the oscillation frequency?\nQuestion 2: ";
  const std::string changed = holder + "Explain the design and give the frequency.";
  constexpr std::string_view given[] = {"Explain the design and give an example.", "Explain the design and give examples.",
                                        "Explain the design and give a reason.", "Explain the design and give the reasons.",
                                        "Explain the design and give us an example.", "Explain the design and find an example.",
                                        "What is an example of its use?"};
  expect_phrases_beside(holder + "{p}", given, changed, colpitts());
  // (Within three words of "give": "give the frequency for an example" gives the frequency.)
  const Twin far[] = {{holder + "Explain the design and give the frequency for an example.", holder + "Explain the design and give us an example.",
                       colpitts()}};
  expect_unsolved_beside_rightly_solved(far);
  // What follows the thing in its clause names no quantity.
  constexpr std::string_view after[] = {
      "Explain the design and give an example and a sketch.",    "Explain the design and give an example for this circuit.",
      "Explain the design and give an example from the lab.",    "Explain the design and give an example how it is used.",
      "Explain the design and give an example in the lab.",      "Explain the design and give an example of its use.",
      "Explain the design and give an example on the breadboard.", "Explain the design and give an example that uses it.",
      "Explain the design and give an example when it is used.", "Explain the design and give an example where it is used.",
  };
  expect_phrases_beside(holder + "{p}", after, holder + "Explain the design and give an example frequency.", colpitts());
  const Twin naming[] = {{holder + "Explain the design and give an example of calculating the frequency.",
                          holder + "Explain the design and give an example of where it is used.", colpitts()}};
  expect_unsolved_beside_rightly_solved(naming);
}

TEST(AskSheetWords, EachWordThatPointsTheQuestionAtAFigureIsRead) {
  const std::string form = "Figure 4 shows the circuit. " + AS + " {p} What is the frequency?";
  // A request names it, or the asker's circuit or the question is said to be in it.
  constexpr std::string_view pointing[] = {
      "Answer it for {l}.", "Attempt it for {l}.", "Attempting {l} here.", "Check it for {l}.", "Do it for {l}.",
      "Any help with {l}.", "Solve it for {l}.", "Stuck on {l}.", "Trying {l} here.", "Work on {l}.", "Working on {l}.",
      "{l} please.", "{l} pls.", "{l} plz.",
      "My circuit is {l}.", "Our circuit is {l}.", "His circuit is {l}.", "Her circuit is {l}.", "The circuit I built is {l}.",
      "The circuit we built is {l}.", "Their circuit is {l}.", "Your circuit is {l}.",
      "It is for {l}.", "It was for {l}.", "This is for {l}.", "That is for {l}.", "It's for {l}.", "That's for {l}.",
      "This one is for {l}.", "This question is for {l}.",
  };
  expect_label_twins(form, pointing, "Figure 4", "Figure 6", astable());
  // Said to be where the circuit is drawn, or what it shows of the circuit, it points nowhere.
  constexpr std::string_view placed[] = {"It is depicted in Figure 5.", "It is described in Figure 5.", "It is drawn in Figure 5.",
                                         "It is found in Figure 5.",    "It is given in Figure 5.",     "It is illustrated in Figure 5.",
                                         "It is pictured in Figure 5.", "It is printed in Figure 5.",   "It is shown in Figure 5."};
  expect_phrases_beside(form, placed, with(form, "{p}", "It is in Figure 5."), astable());
  constexpr std::string_view shown[] = {"My breadboard is Figure 5.", "My layout is Figure 5.", "My layouts are in Figure 5.",
                                        "My photo is Figure 5.", "My photos are in Figure 5."};
  expect_phrases_beside(form, shown, with(form, "{p}", "My circuit is Figure 5."), astable());
}

TEST(AskSheetWords, EachWordThatPointsAtAFigureToLookAtIsRead) {
  // After the values inside a problem's part, a figure pointed at to look at is the problem's; named
  // otherwise, it is the circuit asked of.
  const std::string part = "Problem 4\nThe circuit is drawn in Figure 2.\n" + MS + " Find the pulse width.";
  constexpr std::string_view looked[] = {"(See Fig. 3.1.)", "(cf Fig. 3.1.)", "(Compare Fig. 3.1.)", "(Refer to Fig. 3.1.)"};
  expect_phrases_beside(part + " {p}", looked, part + " (Fig. 3.1.)", monostable());
}

TEST(AskSheetWords, EachWordThatMentionsAProblemAsksNothingOfIt) {
  const std::string values = "Question 4: " + M + " What is the pulse width? ";
  constexpr std::string_view seeing[] = {"And see question 3.", "And cf question 3.", "And compare question 3.", "And refer to question 3."};
  expect_phrases_beside(values + "{p}", seeing, values + "And question 3.", monostable());
  constexpr std::string_view done[] = {
      "I also answered question 3.", "I also completed question 3.", "We also covered question 3.", "I also did question 3.",
      "I have also done question 3.", "I also finished question 3.", "I also solved question 3.", "I also submitted question 3.",
      "And question 3 was answered.", "And question 3 is done.", "And question 3 is finished.", "And question 3 was solved.",
  };
  expect_phrases_beside(values + "{p}", done, values + "I also have question 3.", monostable());
  // All its clause says is that the asker did it or can, on a line of its own or after the ask.
  constexpr std::string_view did_it[] = {"Question 3 I can do.",  "Question 3 I could do.", "Question 3 I have done.",
                                         "Question 3 I've done.", "Question 3 we did.",     "Question 3 we've done."};
  expect_phrases_beside("{p}\nQuestion 4: " + MQ, did_it, "Question 3 I can't do.\nQuestion 4: " + MQ, monostable());
  expect_phrases_beside("Question 4: " + MQ + " {p}", did_it, "Question 4: " + MQ + " Question 3 I can do?", monostable());
  constexpr std::string_view done_so_far[] = {"And question 3 has been done.", "And question 3 was done."};
  expect_phrases_beside(values + "{p}", done_so_far, values + "And question 3 may be done.", monostable());
  // (Asked by its order, it is asked of: "Has question 5 been done in class.")
  constexpr std::string_view by_order[] = {"Is", "Could", "Can", "Did", "Does", "Had", "Has", "Will", "Was"};
  for (std::string_view aux : by_order) {
    const std::string a(aux);
    const std::string asked = a == "Is" || a == "Was"   ? a + " question 5 done in class."
                              : a == "Had" || a == "Has" ? a + " question 5 been done in class."
                              : a == "Did" || a == "Does"                                 ? a + " question 5 get done in class."
                                                                                          : a + " question 5 be done in class.";
    const Twin row[] = {{"Question 3: " + M + " " + asked + " What is the pulse width?",
                         "Question 3: " + M + " Question 5 was done in class. What is the pulse width?", monostable()}};
    expect_unsolved_beside_rightly_solved(row);
  }
  constexpr std::string_view shown_in[] = {
      "And the figure appeared in question 3.", "And the figure appears in question 3.", "And the figures are in question 3.",
      "And the figure is depicted in question 3.", "And the figure is described in question 3.", "And the figure is drawn in question 3.",
      "And the figure is found in question 3.", "And the figure is given in question 3.", "And the figure is in question 3.",
      "And the figure is pictured in question 3.", "And the figure is printed in question 3.", "And the figure is shown in question 3.",
      "And the figure was in question 3.", "And the figures were in question 3.",
  };
  expect_phrases_beside(values + "{p}", shown_in, values + "And the figure for question 3.", monostable());
  constexpr std::string_view ways[] = {
      "Use the approach of question 3.", "Use the formula of question 3.", "Use the method of question 3.", "Use the methods of question 3.",
      "Use the procedure of question 3.", "Use the steps of question 3.", "Use the technique of question 3.", "Use the way of question 3.",
  };
  expect_phrases_beside(values + "{p}", ways, values + "Use the circuit of question 3.", monostable());
  constexpr std::string_view figures[] = {
      "There is a diagram in question 3 as well.", "There are diagrams in question 3 as well.", "There is a drawing in question 3 as well.",
      "There is a fig in question 3 as well.", "There are figs in question 3 as well.", "There is a figure in question 3 as well.",
      "There are figures in question 3 as well.", "There is a graph in question 3 as well.", "There is an image in question 3 as well.",
      "There is a picture in question 3 as well.", "There is a plot in question 3 as well.", "There is a schematic in question 3 as well.",
      "There are schematics in question 3 as well.",
  };
  expect_phrases_beside(values + "{p}", figures, values + "There is one in question 3 as well.", monostable());
}

TEST(AskSheetWords, EachWordThatSaysWhichProblemItIsIsRead) {
  constexpr std::string_view identity[] = {
      "It is {l}.", "That is {l} in our book.", "This is {l} in our book.", "It was {l} in our book.", "It's {l} in our book.",
      "That's {l} in our book.", "It is for {l}.", "It is part of {l}.", "It is just {l}.", "It is also {l}.",
      "This question is {l} in our book.", "This one is {l} in our book.", "This problem is {l} in our book.",
  };
  expect_label_twins("Exercise 3: " + M + " What is the pulse width? {p}", identity, "exercise 3", "exercise 4", monostable());
  // Where it stands as well or comes from, another number of its kind names it too: the values are
  // its own, unless they stand under another problem.
  constexpr std::string_view standing[] = {
      "It is in {l} of our book.", "It is on {l}.", "It was in {l}.", "It was also in {l}.", "I used this circuit in {l} as well.",
      "From {l} of our book.", "This question was on {l} too.", "This one was in {l} too.", "It's from {l}.",
  };
  std::vector<Twin> rows;
  for (std::string_view phrase : standing) {
    const std::string said = with(phrase, "{l}", "exercise 4");
    rows.push_back({"Exercise 2: " + M + "\nExercise 3: What is the pulse width? " + said, "Exercise 3: " + M + " What is the pulse width? " + said,
                    monostable()});
  }
  expect_unsolved_beside_rightly_solved(rows);
}

TEST(AskSheetWords, EachWordOfAHeadingAndASetIsRead) {
  constexpr std::string_view heading[] = {"Bonus", "Exam", "Mock", "Practice", "Revision", "Sample"};
  expect_label_twins("Question 2:\nWhat does a 555 monostable do?\n{p} question 3:\n" + M + " What is the pulse width?\nCould you help with {l}?",
                     heading, "question 3", "question 2", monostable());
  const Twin worked[] = {{"Example 2:\nWhat does a 555 monostable do?\nWorked example 3:\n" + M + " What is the pulse width?\nCould you help with example 2?",
                          "Example 2:\nWhat does a 555 monostable do?\nWorked example 3:\n" + M + " What is the pulse width?\nCould you help with example 3?",
                          monostable()}};
  expect_unsolved_beside_rightly_solved(worked);
  // Up to four words of a heading before its label.
  expect_solved_rightly(electronics_engineering_model(), astable(),
                        "ECE201 Spring 2024 Midterm Question 3:\n" + AQ + "\nECE201 Spring 2024 Midterm Question 4:\nExplain how it works.\nCould you "
                        "help with question 3?");
  // A set's values are shared by the problems under it.
  constexpr std::string_view sets[] = {"Homework", "Assignment", "Exam", "Lecture", "Quiz", "Worksheet", "Tutorial", "Sheet"};
  expect_phrases_beside("{p} 4: " + M + "\nQuestion 1: What is the pulse width?", sets, "Example 4: " + M + "\nQuestion 1: What is the pulse width?",
                        monostable());
}

TEST(AskSheetWords, EachWordThatMakesAQNumberAPartIsRead) {
  const Twin rows[] = {
      {"Q2. " + B + " What is the collector current in question 1?", "Q2. " + B + " What is the collector current at Q1?", fixed_bias()},
      {"Q2. " + B + " What is the base current of question 1?", "Q2. " + B + " What is the base current of Q1?", fixed_bias()},
      {"Q2. " + B + " What is the collector current of question 1?", "Q2. " + B + " What is the collector current of Q1?", fixed_bias()},
      {"Q2. " + B + " What is the emitter current of question 1?", "Q2. " + B + " What is the emitter current of Q1?", fixed_bias()},
      {"Q2. Heat sink: " + H + ". What is the junction temperature of question 1?", "Q2. Heat sink: " + H + ". What is the junction temperature of Q1?",
       heat_path()},
      {"Q2. Heat sink: " + H + ". What is the case temperature of question 1?", "Q2. Heat sink: " + H + ". What is the case temperature of Q1?",
       heat_path()},
      {"Q2. " + K + " What is the drain current of question 1?", "Q2. " + K + " What is the drain current of Q1?", mosfet()},
      {"Q2. " + B + " Find the collector current. What does question 1 do?", "Q2. " + B + " Find the collector current. What does Q1 do?",
       fixed_bias()},
      {"BJT fixed bias, Q1: " + BV + ". What is the collector current of Q2?", "BJT fixed bias, Q1: " + BV + ". What is the collector current of Q1?",
       fixed_bias()},
      {"BJTs fixed bias, Q1: " + BV + ". What is the collector current of Q2?", "BJTs fixed bias, Q1: " + BV + ". What is the collector current of Q1?",
       fixed_bias()},
  };
  expect_unsolved_beside_rightly_solved(rows);
  constexpr std::string_view verbs[] = {"is", "was", "can be", "could be", "should be", "will be", "would be", "must be", "may be", "might be", "had"};
  for (std::string_view v : verbs) {
    const std::string verb(v);
    const Twin row[] = {{"Q2. " + B + " Question 1 " + verb + " a 2N2222. Find the collector current.",
                         "Q2. " + B + " Q1 " + verb + " a 2N2222. Find the collector current.", fixed_bias()}};
    expect_unsolved_beside_rightly_solved(row);
  }
}

TEST(AskSheetWords, ItemsAndNumbersAreToldApartByAllTheyNumber) {
  constexpr std::string_view items[] = {"What is the pulse width for #{l}?", "What is the pulse width from #{l}?",
                                        "Find the pulse width of #5 and #{l}.", "What is the pulse width in #{l}?",
                                        "What is the pulse width? Also #{l}?", "What is the pulse width? This is #{l}.",
                                        "What is the pulse width? It was #{l}.", "What is the pulse width? Help with #{l}?",
                                        "What is the pulse width at #{l}?", "What is the pulse width? Can you do #{l}?",
                                        "What is the pulse width of #{l}?", "What is the pulse width? Stuck on #{l}."};
  expect_label_twins("Assignment 2, #5: " + M + " {p}", items, "5", "6", monostable());
  const Twin rows[] = {
      {"Question 06: " + M + " What is the pulse width for question 7?", "Question 06: " + M + " What is the pulse width for question 6?", monostable()},
      {"Question 5.1: " + M + " What is the pulse width for question 5.2?", "Question 5.1: " + M + " What is the pulse width for question 5?",
       monostable()},
      {"Question 1: " + M + " What is the pulse width for question 11?", "Question 1: " + M + " What is the pulse width for question 1?", monostable()},
      {"Question 11: " + M + " What is the pulse width for question 1?", "Question 11: " + M + " What is the pulse width for question 11?",
       monostable()},
      {"Problem 2.3: " + M + " What is the pulse width for problem 2.4?", "Problem 2.3: " + M + " What is the pulse width for problem 2.3?",
       monostable()},
      {"For Q5 and Q6: " + M + "\nQ7: What is the pulse width?", "For Q5 and Q6: " + M + "\nQ6: What is the pulse width?", monostable()},
      {"For Q5, Q6 and Q7: " + M + "\nQ8: What is the pulse width?", "For Q5, Q6 and Q7: " + M + "\nQ7: What is the pulse width?", monostable()},
      {"For Q5 & Q6: " + M + "\nQ7: What is the pulse width?", "For Q5 & Q6: " + M + "\nQ6: What is the pulse width?", monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

}  // namespace
}  // namespace veltra
