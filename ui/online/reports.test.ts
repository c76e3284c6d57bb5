import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startOnlineService, type OnlineService } from '../../tests/service/online_service.mjs';
import { checkReport, sendReport, systemDescription, type ReportForm } from './reports';
import { pageFetch } from './serviceRequest';

let service: OnlineService;
beforeAll(async () => {
  service = await startOnlineService();
});
afterAll(() => service.close());

const form = (change: Partial<ReportForm> = {}): ReportForm => ({
  title: 'Koi vanish',
  description: 'They swim off the canvas',
  email: '',
  ...change,
});
const send = (f: ReportForm, kind: 'bug' | 'feature' = 'bug', website = '') =>
  sendReport(kind, f, '0.0.1-alpha-3', website, pageFetch, `${service.origin}/ovla/report-issue`);

describe('checkReport', () => {
  it.each([
    ['bug', { title: '   ' }, 'Please add a short title.'],
    ['bug', { description: ' ' }, 'Please say what happened.'],
    ['feature', { description: '' }, 'Please describe your idea.'],
    ['bug', { email: 'ana@example' }, "That email address doesn't look right."],
    ['bug', { email: 'a b@c.d' }, "That email address doesn't look right."],
    ['bug', { email: 'a@b.c' }, null],
    ['bug', { email: '  ' }, null],
  ] as const)('%s with %j: %s', (kind, change, problem) => {
    expect(checkReport(kind, form(change))).toBe(problem);
  });
});

describe('sendReport against the local service', () => {
  it('posts the trimmed report with the version, the system and the hidden field', async () => {
    expect(await send(form({ title: '  Koi vanish ', email: ' a@b.c ' }), 'feature', 'spam')).toEqual({ ok: true });
    expect(service.reports.at(-1)).toEqual({
      kind: 'feature',
      title: 'Koi vanish',
      description: 'They swim off the canvas',
      email: 'a@b.c',
      version: '0.0.1-alpha-3',
      system: systemDescription(),
      website: 'spam',
    });
  });

  it('sends nothing for a form with a problem', async () => {
    const count = service.reports.length;
    expect(await send(form({ title: '' }))).toEqual({ ok: false, error: 'Please add a short title.' });
    expect(service.reports).toHaveLength(count);
  });

  it.each([
    [500, { error: 'The tracker is down.' }, 'The tracker is down.'],
    [500, '<html>oops</html>', "Your report couldn't be sent. Please try again later."],
    [200, { ok: false }, "Your report couldn't be sent. Please try again later."],
    [0, undefined, "Couldn't send your report. Check your connection and try again."],
  ])('an answer %i with %j shows %s', async (status, body, error) => {
    service.fail('POST', '/ovla/report-issue', status, body);
    expect(await send(form())).toEqual({ ok: false, error });
  });

  it('describes the system in at most 200 characters', () => {
    expect(systemDescription(true, '')).toBe('Desktop app');
    expect(systemDescription(false, 'Agent/1')).toBe('Browser · Agent/1');
    expect(systemDescription(false, 'x'.repeat(300))).toHaveLength(200);
  });
});
