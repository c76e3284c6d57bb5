import { describe, expect, it } from 'vitest';
import { WorldAnswers } from './worldAnswers';

describe('world answers', () => {
  it('sounds new answers only after the hush and soon after painting', () => {
    const answers = new WorldAnswers();
    expect(answers.hear('island', 2, true, 0)).toBe(0); // a new world: counted and hushed
    expect(answers.hear('island', 3, false, 1000)).toBe(0); // within the hush
    expect(answers.hear('island', 5, false, 1300)).toBe(2);
    expect(answers.hear('island', 5, false, 1400)).toBe(0); // no growth
    expect(answers.hear('island', 6, false, 6500)).toBe(0); // painted more than six seconds ago
    expect(answers.hear('island', 7, true, 7000)).toBe(1);
    answers.hush(7000);
    expect(answers.hear('island', 8, true, 8000)).toBe(0);
    expect(answers.hear('night', 20, true, 9000)).toBe(0);
  });
});
